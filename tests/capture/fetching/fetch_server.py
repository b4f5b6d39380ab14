#!/usr/bin/env python3
"""A small HTTPS server on 127.0.0.1 for the fetch tests: it serves the files of a directory with
an ETag and a Last-Modified date, answers 304 to a request that holds the current ETag, and
misbehaves on purpose under a few path prefixes. It never touches any network but loopback.

  fetch_server.py --root DIR --cert PEM --key PEM --port-file FILE --log FILE

The port, chosen by the system, is written to the port file once the server listens. Each
request is logged as "GET PATH STATUS if-none-match=V if-modified-since=V" (- when absent).

  /NAME             the file NAME of the root, or 404
  /cut/NAME         announces NAME's whole length, sends half of it and closes
  /huge/NAME        announces a length of a terabyte and closes
  /redirect/NAME    302 to https://127.0.0.1:PORT/NAME
  /to-http/NAME     302 to http://127.0.0.1:PORT/NAME
  /slow/NAME        sends NAME a hundred bytes every tenth of a second
  /stall/NAME       announces NAME's length, then sends nothing for a minute
  /page/NAME        answers 200 with an HTML page, as a rate limit or a portal does
  /chunked/NAME     sends NAME chunked, with no length announced
  /chunked-cut/NAME sends NAME chunked up to a few bytes into the row at its middle, and ends
                    the body in order
  /http09/NAME      answers with NAME's bytes alone, no status line or headers (HTTP/0.9)
  /bad-status/NAME  answers with a status line of no HTTP version there is, then NAME
"""

import argparse
import email.utils
import hashlib
import http.server
import os
import ssl
import threading
import time


RATE_LIMIT_PAGE = (b"<!DOCTYPE html>\n<html><head><title>Too Many Requests</title></head>\n"
                   b"<body><h1>Too Many Requests</h1><p>Try again later.</p></body></html>\n")


def cut_inside_a_row(body):
    return body[: body.rindex(b"\n", 0, len(body) // 2) + 6]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "fetch-test"
    # A short answer (a 304) otherwise waits for the client's delayed acknowledgement of the
    # TLS session tickets, some 40 ms that are the server's and not the client's.
    disable_nagle_algorithm = True

    def log_message(self, format, *args):  # the default logs every request on stderr
        pass

    def note(self, status):
        with self.server.log_lock, open(self.server.log_path, "a") as log:
            log.write("GET %s %d if-none-match=%s if-modified-since=%s\n" % (
                self.path, status, self.headers.get("If-None-Match", "-"),
                self.headers.get("If-Modified-Since", "-")))

    def content(self, name):
        """The file's bytes, date and ETag; read again only when it changed."""
        path = os.path.join(self.server.root, os.path.basename(name))
        if not name or not os.path.isfile(path):
            return None, None, None
        info = os.stat(path)
        key = (path, info.st_mtime_ns, info.st_size)
        with self.server.log_lock:
            if key not in self.server.files:
                with open(path, "rb") as f:
                    body = f.read()
                etag = '"%s"' % hashlib.sha256(body).hexdigest()[:16]
                self.server.files[key] = (body, info.st_mtime, etag)
            return self.server.files[key]

    def answer(self, status, headers=(), body=b""):
        self.note(status)
        self.send_response(status)
        for key, value in headers:
            self.send_header(key, value)
        if not any(key == "Content-Length" for key, _ in headers):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        prefix, _, name = self.path.rpartition("/")
        prefix = prefix.strip("/")
        body, mtime, etag = self.content(name)
        port = self.server.server_address[1]
        if prefix in ("redirect", "to-http"):
            scheme = "https" if prefix == "redirect" else "http"
            self.answer(302, [("Location", "%s://127.0.0.1:%d/%s" % (scheme, port, name))])
        elif body is None or prefix not in ("", "cut", "huge", "slow", "page", "chunked",
                                            "chunked-cut", "http09", "bad-status", "stall"):
            self.answer(404, body=b"not here\n")
        elif prefix == "cut":
            self.misbehave(len(body), body[: len(body) // 2])
        elif prefix == "huge":
            self.misbehave(10**12, b"")
        elif prefix == "slow":
            self.trickle(body)
        elif prefix == "stall":
            self.misbehave(len(body), b"", pause=60)
        elif prefix == "page":
            self.answer(200, [("Content-Type", "text/html")], RATE_LIMIT_PAGE)
        elif prefix in ("chunked", "chunked-cut"):
            self.chunked(body if prefix == "chunked" else cut_inside_a_row(body))
        elif prefix == "http09":
            self.raw(body)
        elif prefix == "bad-status":
            self.raw(b"HTTP/7.3 200 OK\r\nContent-Length: %d\r\n\r\n%s" % (len(body), body))
        else:
            self.serve(body, mtime, etag)

    def serve(self, body, mtime, etag):
        validators = [("ETag", etag),
                      ("Last-Modified", email.utils.formatdate(mtime, usegmt=True))]
        if self.headers.get("If-None-Match") == etag:
            self.answer(304, validators + [("Content-Length", "0")])
        else:
            self.answer(200, validators + [("Content-Type", "text/csv")], body)

    def misbehave(self, announced, sent, pause=0):
        self.note(200)
        self.send_response(200)
        self.send_header("Content-Length", str(announced))
        self.end_headers()
        self.wfile.write(sent)
        self.wfile.flush()
        time.sleep(pause)
        self.close_connection = True

    def raw(self, data):
        """Bytes sent as they are, the connection closed after them."""
        self.note(200)
        self.wfile.write(data)
        self.wfile.flush()
        self.close_connection = True

    def chunked(self, body):
        self.note(200)
        self.send_response(200)
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        for start in range(0, len(body), 1000):
            piece = body[start:start + 1000]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
        self.wfile.write(b"0\r\n\r\n")

    def trickle(self, body):
        self.note(200)
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            for start in range(0, len(body), 100):
                self.wfile.write(body[start:start + 100])
                self.wfile.flush()
                time.sleep(0.1)
        except OSError:
            pass  # the client left
        self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    for option in ("--root", "--cert", "--key", "--port-file", "--log"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.root = args.root
    server.log_path = args.log
    server.log_lock = threading.Lock()
    server.files = {}
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)

    # Written whole under another name first, so the test never reads half a number.
    with open(args.port_file + ".tmp", "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.rename(args.port_file + ".tmp", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
