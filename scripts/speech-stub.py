#!/usr/bin/env python3
# A stand-in speech service for the reader's check: listens on a Unix socket, answers the SSIP text protocol
# as far as the player's client library uses it (its name, SET, CANCEL, SPEAK with the text up to a lone ".",
# QUIT), tells that each text began and ended, and writes each spoken text to the log, one line each.
# Usage: scripts/speech-stub.py SOCKET LOG   (the player finds it through SPEECHD_ADDRESS=unix_socket:SOCKET)
import os
import socket
import sys
import threading

SocketPath, LogPath = sys.argv[1], sys.argv[2]
LogLock = threading.Lock()
Counter = {"message": 0, "client": 0}


def log_spoken(Text):
    with LogLock, open(LogPath, "a", encoding="utf-8") as Log:
        Log.write(" ".join(Text.split("\n")) + "\n")


def next_number(Kind):
    with LogLock:
        Counter[Kind] += 1
        return Counter[Kind]


# One client: its commands are lines ending in CR LF; after SPEAK, the text's lines follow up to ".",
# a line of its own beginning with "." having that dot doubled.
def serve(Connection):
    Client = next_number("client")
    Reader = Connection.makefile("rb")

    def send(*Lines):
        Connection.sendall("".join(Line + "\r\n" for Line in Lines).encode("utf-8"))

    while True:
        Raw = Reader.readline()
        if not Raw:
            break
        Command = Raw.decode("utf-8", "replace").rstrip("\r\n")
        Word = Command.split(" ", 1)[0].upper()
        if Word == "SPEAK":
            send("230 OK RECEIVING DATA")
            Lines = []
            while True:
                Line = Reader.readline()
                if not Line:
                    return
                Line = Line.decode("utf-8", "replace").rstrip("\r\n")
                if Line == ".":
                    break
                Lines.append(Line[1:] if Line.startswith("..") else Line)
            Message = next_number("message")
            log_spoken("\n".join(Lines))
            send(f"225-{Message}", "225 OK MESSAGE QUEUED")
            send(f"701-{Message}", f"701-{Client}", "701 BEGIN")
            send(f"702-{Message}", f"702-{Client}", "702 END")
        elif Word == "QUIT":
            send("231 HAPPY HACKING")
            break
        elif Word == "HISTORY" and "CLIENT_ID" in Command.upper():
            send(f"245-{Client}", "245 OK CLIENT ID SENT")
        elif Word == "CANCEL" or Word == "STOP":
            send("210 OK CANCELED")
        else:  # SET ... and anything else the library may ask: taken as done
            send("200 OK")
    Connection.close()


if os.path.exists(SocketPath):
    os.unlink(SocketPath)
Server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
Server.bind(SocketPath)
Server.listen(4)
while True:
    Client, _ = Server.accept()
    threading.Thread(target=serve, args=(Client,), daemon=True).start()
