/*
 * Stands escaping stream buffers in front of those of std::cout and std::cerr, and puts the
 * original buffers back when the object ends. Single characters arrive through overflow and longer
 * pieces through xsputn; both hand control bytes to put and pass the rest on unchanged. No
 * characters are held back here, so flushing only has to reach the buffer behind.
 */
#include "terminal_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "engine/short_text.h"

namespace pounce::app {

// The escaped form counts as one character of the caller's, so a partly written escape is a
// failure, not a short count.
bool PrintableStreamBuf::put(char c) {
    if (!isControlByte(c, true)) return next_->sputc(c) != traits_type::eof();
    const std::string escaped = printable(std::string_view(&c, 1));
    return next_->sputn(escaped.data(), static_cast<std::streamsize>(escaped.size())) ==
           static_cast<std::streamsize>(escaped.size());
}

PrintableStreamBuf::int_type PrintableStreamBuf::overflow(int_type c) {
    // An eof argument carries no character to write; answering with eof here would report a
    // failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return put(traits_type::to_char_type(c)) ? c : traits_type::eof();
}

// Counts the caller's bytes, not those written: for "ab", a bell and "c" it returns 4, though 7
// characters go on.
std::streamsize PrintableStreamBuf::xsputn(const char* s, std::streamsize n) {
    std::streamsize done = 0;
    while (done < n) {
        // The longest run without a control byte goes through in one piece.
        std::streamsize run = 0;
        while (done + run < n && !isControlByte(s[done + run], true))
            ++run;
        if (run > 0) {
            const std::streamsize wrote = next_->sputn(s + done, run);
            done += wrote;
            if (wrote < run) return done;
            continue;
        }
        if (!put(s[done])) return done;
        ++done;
    }
    return done;
}

int PrintableStreamBuf::sync() {
    return next_->pubsync();
}

TerminalOutput::TerminalOutput()
    : outNext_(std::cout.rdbuf()), errNext_(std::cerr.rdbuf()), out_(outNext_), err_(errNext_) {
    for (int fd = 0; fd <= 2; ++fd) {
        // Only EBADF means that the descriptor is closed.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) stdoutClosed_ = true;
        // Held open on /dev/null so that no file of the run gets this number; writes to a
        // closed standard output are still told apart (stdoutWasClosed).
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // open takes the lowest free number, which is normally fd itself; otherwise the descriptor
        // is moved there.
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    std::cout.rdbuf(&out_);
    std::cerr.rdbuf(&err_);
}

// The streams outlive this object, so they must let go of its buffers before those are destroyed.
TerminalOutput::~TerminalOutput() {
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(outNext_);
    std::cerr.rdbuf(errNext_);
}

bool TerminalOutput::finish(std::string& error) {
    std::cout.flush();
    // Cleared so that the message cannot name the reason of some earlier, unrelated failure.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (std::cout.good() && flushed) return true;
    error = "cannot write to standard output";
    if (errno != 0) error += std::string(" (") + std::strerror(errno) + ")";
    return false;
}

}  // namespace pounce::app
