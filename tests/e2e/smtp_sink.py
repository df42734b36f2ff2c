#!/usr/bin/python3
"""A local SMTP server that accepts every message and delivers it into a Maildir, as a mail
server's local delivery would: below a Return-Path and one Delivered-To line per envelope
recipient, the message exactly as received, CR LF line ends included (a text attachment sent
unencoded keeps its own line ends only so).

Usage: smtp_sink.py HOST PORT MAILDIR READY_FILE
READY_FILE is created once the server accepts connections; the server runs until killed."""

import mailbox
import pathlib
import signal
import sys

from aiosmtpd.controller import Controller


class MaildirDelivery:
    def __init__(self, path):
        self.box = mailbox.Maildir(path, create=True)

    async def handle_DATA(self, server, session, envelope):
        head = f"Return-Path: <{envelope.mail_from}>\r\n"
        head += "".join(f"Delivered-To: {recipient}\r\n" for recipient in envelope.rcpt_tos)
        # Written to tmp/ and renamed into new/, so a reader never sees half a message.
        self.box.add(head.encode() + envelope.original_content)
        return "250 OK"


def main():
    host, port, maildir, ready = sys.argv[1:]
    # Blocked before the server's thread starts, so only sigwait below receives them.
    stop = {signal.SIGTERM, signal.SIGINT}
    signal.pthread_sigmask(signal.SIG_BLOCK, stop)
    controller = Controller(MaildirDelivery(maildir), hostname=host, port=int(port))
    controller.start()
    pathlib.Path(ready).touch()
    signal.sigwait(stop)
    controller.stop()


if __name__ == "__main__":
    main()
