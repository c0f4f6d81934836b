// The one TCP connection to the IRC server: connect, receive and cut lines, send.
#include "client/server_connection.h"

#include <FL/fl_ask.H>

static void alert_box(const char *message)
{
    fl_alert("%s", message);
}

void (*connection_alert)(const char *message) = alert_box;
ServerConnection irc_connection;

ServerConnection::ServerConnection() : descriptor(0), buffer(), fill_count(0), line_handler(nullptr) {}

int ServerConnection::connect(const char *, unsigned short) { return 1; }
void ServerConnection::disconnect() {}
int ServerConnection::send(const char *, ...) { return -1; }
void ServerConnection::set_line_handler(line_handler_fn handler) { line_handler = handler; }
int ServerConnection::receive() { return 0; }

void socket_ready_cb(int, void *data)
{
    static_cast<ServerConnection *>(data)->receive();
}

int login(const char *, unsigned short, const char *) { return 0; }
