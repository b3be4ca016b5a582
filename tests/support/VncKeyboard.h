#pragma once

#include <QtGlobal>

// The keyboard of a program run headless with Qt's VNC platform
// (QT_QPA_PLATFORM=vnc:port=N), typed on as from a VNC viewer: the one way
// into the real program from outside, which takes no other input.
class VncKeyboard {
public:
    // X key symbols.
    static constexpr quint32 Alt = 0xffe9;
    static constexpr quint32 Escape = 0xff1b;

    VncKeyboard() = default;
    ~VncKeyboard();
    VncKeyboard(const VncKeyboard&) = delete;
    VncKeyboard& operator=(const VncKeyboard&) = delete;

    // Connects to the program's server, trying while it starts; false when
    // no server answered within the time.
    bool Connect(quint16 port, int timeoutMs);
    // Presses and releases a key, with a modifier held when one is given.
    void Type(quint32 key, quint32 modifier = 0);

private:
    void Send(quint32 key, bool down);
    bool Receive(char* data, qsizetype size);

    int m_socket = -1;
};
