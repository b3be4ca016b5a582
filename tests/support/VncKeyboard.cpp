/*
 * Speaks the client side of the RFB (VNC) protocol just far enough to send key events over a
 * loopback TCP socket. Connect must succeed before Type is used. It retries until the server
 * listens, then goes through the version, security and init exchange, using Receive to read exact
 * byte counts. That leaves m_socket open for Type, which writes key events through Send.
 */
#include "support/VncKeyboard.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QThread>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

VncKeyboard::~VncKeyboard()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

bool VncKeyboard::Connect(quint16 port, int timeoutMs)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Each failed attempt closes its socket and waits 50 ms; the loop ends once a connection holds
    // or the deadline passes.
    for (QDeadlineTimer deadline(timeoutMs); m_socket < 0 && !deadline.hasExpired(); QThread::msleep(50)) {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_socket);
            m_socket = -1;
        }
    }
    if (m_socket < 0)
        return false;
    timeval wait{timeoutMs / 1000, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

    // The handshake of protocol 3.3 without authentication, then a shared session.
    QByteArray version(12, '\0');
    QByteArray security(4, '\0');
    if (!Receive(version.data(), version.size()) || !version.startsWith("RFB 003.003"))
        return false;
    ::send(m_socket, version.constData(), version.size(), MSG_NOSIGNAL);
    // Security type 1 means none; the client init sent next carries shared flag 1, so other
    // viewers stay connected.
    if (!Receive(security.data(), security.size()) || qFromBigEndian<quint32>(security.constData()) != 1)
        return false;
    ::send(m_socket, "\1", 1, MSG_NOSIGNAL);
    QByteArray init(24, '\0');
    if (!Receive(init.data(), init.size()))
        return false;
    // The server init's last 4 bytes (offset 20, after the size and pixel format) give the desktop
    // name's length; the name is read off so the stream ends at a message boundary.
    QByteArray name(qFromBigEndian<quint32>(init.constData() + 20), '\0');
    return Receive(name.data(), name.size());
}

void VncKeyboard::Type(quint32 key, quint32 modifier)
{
    if (modifier)
        Send(modifier, true);
    Send(key, true);
    Send(key, false);
    if (modifier)
        Send(modifier, false);
}

void VncKeyboard::Send(quint32 key, bool down)
{
    // Key event: type 4, the down flag, two padding bytes, then the key symbol big-endian in bytes
    // 4 to 7.
    char event[8] = {4, char(down), 0, 0};
    qToBigEndian(key, event + 4);
    ::send(m_socket, event, sizeof event, MSG_NOSIGNAL);
}

bool VncKeyboard::Receive(char* data, qsizetype size)
{
    for (qsizetype done = 0; done < size;) {
        const ssize_t got = ::recv(m_socket, data + done, size_t(size - done), 0);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}
