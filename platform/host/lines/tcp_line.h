#pragma once
// A TCP connection as the line: "tcp:HOST:PORT" carries the bytes raw; "telnet:HOST:PORT" speaks
// the telnet protocol (see telnet_session.h: binary, the host echoing, terminal type ANSI, window
// 80x25, IAC doubled and taken out also when a sequence is split across reads). DTR is not passed
// on: the connection ends with the line.
#include <memory>
#include <string>

#include "platform/host/lines/fd_line.h"
#include "platform/host/lines/telnet_session.h"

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

  std::size_t Read(std::uint8_t* buffer, std::size_t n) override;
  void Write(const std::uint8_t* bytes, std::size_t n) override;
  std::size_t TakeSkipped() override;

private:
  void Flush();

  TelnetSession session_;
  std::size_t skipped_ = 0;
};

}  // namespace pc::host
