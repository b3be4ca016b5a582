/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Received signal. The constructor makes a nonblocking
 * socket pair, watches one end with a socket notifier and installs WriteByte for each signal that
 * is not already ignored. WriteByte writes a byte into the other end, and ReadBytes drains it and
 * emits Received. The socket pair is a single global, so only one instance can work at a time.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array Handled{SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the notifier.
std::array<int, 2> sockets{-1, -1};

void WriteByte(int)
{
    // write can change errno under the interrupted code, so it is put back at the end.
    const int saved = errno;
    const char byte = 1;
    // A full socket already holds bytes that wake the notifier.
    [[maybe_unused]] const ssize_t written = ::write(sockets[0], &byte, 1);
    errno = saved;
}

}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // On failure m_notifier stays null, no handler is installed and the destructor does nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets.data()) != 0)
        return;
    m_notifier = new QSocketNotifier(sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::ReadBytes);
    struct sigaction action {};
    action.sa_handler = WriteByte;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : Handled) {
        struct sigaction before {};
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(number, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    for (const int number : Handled) {
        struct sigaction current {};
        // Only a handler that is still WriteByte is reset, so one installed since then is kept.
        if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == WriteByte)
            std::signal(number, SIG_DFL);
    }
    delete m_notifier;
    for (int& socket : sockets) {
        ::close(socket);
        socket = -1;
    }
}

void TerminationSignals::ReadBytes()
{
    std::array<char, 64> bytes;
    // The socket is nonblocking, so the loop ends once it is empty; a burst of signals gives one
    // Received.
    while (::read(sockets[1], bytes.data(), bytes.size()) > 0) {
    }
    emit Received();
}
