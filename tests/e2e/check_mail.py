#!/usr/bin/python3
"""Checks one delivered message of the score mail: delivered to the recipient alone and
addressed to it, with the subject, the note text (a format=flowed body is joined back into its
paragraph first) and exactly one attachment, named WDW.txt, equal byte for byte to a file.

Usage: check_mail.py MESSAGE RECIPIENT SUBJECT NOTE ATTACHMENT
Prints what differs and exits 1, or exits 0."""

import email
import email.policy
import email.utils
import sys


def unflow(text, delsp):
    """Undoes format=flowed (RFC 3676): a line that ends in a space continues on the next."""
    paragraphs, current = [], ""
    for line in text.split("\n"):
        if line.startswith(" "):
            line = line[1:]  # space-stuffing
        if line.endswith(" ") and line != "-- ":
            current += line[:-1] if delsp else line
        else:
            paragraphs.append(current + line)
            current = ""
    if current:
        paragraphs.append(current)
    return "\n".join(paragraphs)


def body_text(part):
    text = part.get_content().replace("\r\n", "\n")
    if part.get_param("format", "").lower() == "flowed":
        text = unflow(text, part.get_param("delsp", "").lower() == "yes")
    return text.rstrip("\n")


def attachment_bytes(part):
    data = part.get_payload(decode=True)
    # Text sent unencoded or quoted-printable carries its line breaks as the canonical CR LF,
    # which the parser hands back as LF.
    encoding = part.get("Content-Transfer-Encoding", "7bit").strip().lower()
    if part.get_content_maintype() == "text" and encoding != "base64":
        data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    return data


def main():
    path, recipient, subject, note, attachment = sys.argv[1:]
    with open(path, "rb") as file:
        message = email.message_from_binary_file(file, policy=email.policy.default)
    with open(attachment, "rb") as file:
        expected_attachment = file.read()

    problems = []

    def expect(what, seen, wanted):
        if seen != wanted:
            problems.append(f"{what}: {seen!r}, not {wanted!r}")

    expect("delivered to", message.get_all("Delivered-To"), [recipient])
    expect("To", [address for _, address in email.utils.getaddresses(message.get_all("To", []))],
           [recipient])
    expect("Cc", message.get_all("Cc"), None)
    expect("Subject", str(message["Subject"]), subject)

    texts = [part for part in message.walk()
             if part.get_content_type() == "text/plain" and not part.is_attachment()]
    expect("number of text parts", len(texts), 1)
    if texts:
        expect("note", body_text(texts[0]), note)

    attachments = list(message.iter_attachments())
    expect("attachments", [part.get_filename() for part in attachments], ["WDW.txt"])
    if attachments:
        expect("WDW.txt", attachment_bytes(attachments[0]), expected_attachment)

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
