#pragma once
// What the command writes to its standard output and error passes through here: control bytes
// from names, values and paths (ESC [2J, a bell) come out as \xHH, and a standard output that
// is closed or cannot take what was written makes the run fail instead of ending with 0.
#include <ostream>
#include <streambuf>
#include <string>

namespace pounce::app {

// A stream buffer in front of another that writes every control byte but \n, \r and \t as
// \xHH. Flushing flushes the one behind it and reports its failure.
class PrintableStreamBuf : public std::streambuf {
  public:
    explicit PrintableStreamBuf(std::streambuf* next) : next_(next) {}

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    bool put(char c);
    std::streambuf* next_;
};

// Puts standard output and error behind PrintableStreamBuf for the life of this object, after
// making sure descriptors 0 to 2 are open (a file the run opens must never become "standard
// output"). `stdoutWasClosed()` tells whether descriptor 1 had been closed by the caller.
class TerminalOutput {
  public:
    TerminalOutput();
    ~TerminalOutput();
    TerminalOutput(const TerminalOutput&) = delete;
    TerminalOutput& operator=(const TerminalOutput&) = delete;

    bool stdoutWasClosed() const { return stdoutClosed_; }
    // Flushes standard output; false with `error` when it could not take everything written.
    bool finish(std::string& error);

  private:
    bool stdoutClosed_ = false;
    std::streambuf* outNext_;
    std::streambuf* errNext_;
    PrintableStreamBuf out_;
    PrintableStreamBuf err_;
};

}  // namespace pounce::app
