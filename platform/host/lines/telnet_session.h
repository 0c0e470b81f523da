#pragma once
// The telnet protocol on a connection, as pure logic: raw bytes from the host in, data out;
// data to send in, raw bytes for the host out (collected in Outgoing(), which the owner writes).
//
// We are a client that wants binary in both directions and suppress-go-ahead, lets the host echo,
// answers the terminal type with "ANSI" and the window size with 80x25, so hosts draw for the DOS
// console; every other option is refused. Options are only answered when the answer changes
// their state, so two sides never loop. IAC is doubled on sending; while we do not send binary,
// CR goes out as CR NUL, and while the host does not, the NUL after a CR is dropped. Sequences may
// be split anywhere across reads; a subnegotiation never reaches the data, however long it is
// (only its first bytes are kept, for the terminal-type request).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc::host {

class TelnetSession {
public:
  // Our opening requests: WILL and DO BINARY, DO SUPPRESS-GO-AHEAD.
  void Start();
  // Takes n raw bytes from the host; writes the data among them to out (room for n bytes) and
  // returns its length. Replies are added to Outgoing().
  std::size_t Receive(const std::uint8_t* raw, std::size_t n, std::uint8_t* out);
  // Encodes data for the host into Outgoing().
  void Send(const std::uint8_t* data, std::size_t n);
  std::string& Outgoing() { return outgoing_; }

private:
  enum class State { kData, kIac, kOption, kSub, kSubIac };
  struct Option {
    bool us = false, him = false;            // enabled on our side, on the host's side
    bool askedUs = false, askedHim = false;  // we sent WILL / DO and wait for the answer
  };

  void Command(std::uint8_t verb, std::uint8_t option);
  void Reply(std::uint8_t verb, std::uint8_t option);
  void SubnegotiationEnd();
  void Enabled(std::uint8_t option);

  State state_ = State::kData;
  std::uint8_t verb_ = 0;
  bool afterCr_ = false;
  std::array<Option, 256> options_{};
  std::string sub_;
  std::string outgoing_;
};

}  // namespace pc::host
