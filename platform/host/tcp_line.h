#pragma once
// A TCP connection as the line: "tcp:HOST:PORT" carries the bytes raw; "telnet:HOST:PORT" speaks
// the telnet protocol through libtelnet: IAC is doubled on sending and taken out on receiving
// (also when a sequence is split across reads), and every option the far end asks for or offers
// is refused, which a BBS accepts. DTR is not passed on: the connection ends with the line.
#include <memory>
#include <string>

#include "platform/host/fd_line.h"

struct telnet_t;
union telnet_event_t;

namespace pc::host {

// Splits "HOST:PORT" (HOST may be "[v6 address]"); false when the form is wrong.
bool SplitHostPort(const std::string& text, std::string& host, std::string& port);
// Connects (giving up after a few seconds); invalid descriptor with error set on failure.
UniqueFd ConnectTcp(const std::string& hostPort, std::string& error);

class TcpLine : public FdLine {
public:
  static std::unique_ptr<TcpLine> Open(const std::string& hostPort, Clock& clock, std::string& error);
  TcpLine(UniqueFd fd, Clock& clock) : FdLine(std::move(fd), Kind::kSocket, clock) {}
};

class TelnetLine final : public FdLine {
public:
  static std::unique_ptr<TelnetLine> Open(const std::string& hostPort, Clock& clock, std::string& error);
  TelnetLine(UniqueFd fd, Clock& clock);
  ~TelnetLine() override;

  std::size_t Read(std::uint8_t* buffer, std::size_t n) override;
  void Write(const std::uint8_t* bytes, std::size_t n) override;

private:
  static void OnEvent(::telnet_t* telnet, ::telnet_event_t* event, void* self);

  ::telnet_t* telnet_ = nullptr;
  // Where data events put the received bytes during one Read.
  std::uint8_t* out_ = nullptr;
  std::size_t outRoom_ = 0, outLength_ = 0;
};

}  // namespace pc::host
