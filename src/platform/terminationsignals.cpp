/*
 * A signal handler writes the signal's number as one byte into a socket pair, and a notifier on
 * the other end wakes the event loop, where readSignal emits it. Little beyond write may be called
 * inside a handler, so Qt code waits for the loop. The destructor undoes the constructor's steps
 * in reverse.
 */
#include "terminationsignals.h"
#include "layers.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvanta::platform {

using namespace orvanta::model;
using namespace orvanta::css;

namespace {

constexpr int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};

// A signal handler can reach nothing but a global: the write end of the pipe, set while a
// TerminationSignals object lives.
std::atomic<int> signalPipe{-1};

extern "C" void writeSignal(int signal)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const int fd = signalPipe.load();
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // Non-blocking at both ends: a full buffer drops the byte instead of hanging the handler, and
    // readSignal stops once the pair is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0) {
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    signalPipe.store(m_fds[1]);
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
    // Cleared before the descriptors close, since their numbers can be reused for another file.
    signalPipe.store(-1);
    delete m_notifier;
    for (const int fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

void TerminationSignals::readSignal()
{
    unsigned char byte = 0;
    // Bytes 15 and 2 waiting together give two emissions in one activation.
    while (::read(m_fds[0], &byte, 1) == 1)
        emit received(int(byte));
}

} // namespace orvanta::platform
