#!/usr/bin/env python3
# A throw-away FTP server for the client tests: one account over one folder,
# bound to 127.0.0.1 at a free port, which it prints as "port N" once it listens.
# Every command line it receives is appended to the log file (passwords masked),
# so a test can see what reached the server and in which order. IDLE, when
# given, is how many seconds a session may stay silent before the server ends it.
#   ftptestserver.py ROOT USER PASSWORD LOGFILE [IDLE]
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password, log_path = sys.argv[1:5]
    idle = float(sys.argv[5]) if len(sys.argv) > 5 else None
    log = open(log_path, "a", encoding="utf-8", buffering=1)

    class LoggingHandler(FTPHandler):
        # A wrong password is answered at once: the tests need no brake on guessing.
        auth_failed_timeout = 0

        def pre_process_command(self, line, cmd, arg):
            log.write(("PASS ******" if cmd == "PASS" else line) + "\n")
            return super().pre_process_command(line, cmd, arg)

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    LoggingHandler.authorizer = authorizer
    if idle:
        LoggingHandler.timeout = idle
    logging.basicConfig(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", 0), LoggingHandler)
    print("port %d" % server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
