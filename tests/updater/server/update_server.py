#!/usr/bin/env python3
"""The updater tests' web server: files from one folder over HTTP or HTTPS on
127.0.0.1 only, on a port the system picks (printed as "PORT n"). It ends when
its standard input closes or its lifetime is over, whichever comes first.

Paths:
  /<file>                 the file, or 404
  /trickle/<file>         the file, 16 bytes every 100 ms
  /drip/<path>            what <path> answers, one byte every 500 ms
  /short/<file>           the file with a Content-Length 100 bytes too large
  /redirect/<file>        302 to /<file>
  /redirect-to-file       302 to a file: address
  /redirect-http/<port>/<file>  302 to http://127.0.0.1:<port>/<file>
  any path with "&"       a notification: answers "OK"
  http://host/<path>      asked of it as a proxy: the path, as above
Every request's path (whole, when asked as a proxy) is appended to the log file."""

import argparse
import http.server
import os
import ssl
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--lifetime", type=float, default=300.0)
    args = parser.parse_args()
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def record(self):
            with log_lock, open(args.log, "a") as log:
                log.write(self.path + "\n")

        def send_body(self, data, length=None, trickle=False):
            self.send_response(200)
            self.send_header("Content-Length", str(len(data) if length is None else length))
            self.send_header("Connection", "close")
            self.end_headers()
            if self.drip:
                for at in range(len(data)):
                    self.wfile.write(data[at:at + 1])
                    self.wfile.flush()
                    time.sleep(0.5)
                return
            if not trickle:
                self.wfile.write(data)
                return
            for start in range(0, len(data), 16):
                self.wfile.write(data[start:start + 16])
                self.wfile.flush()
                time.sleep(0.1)

        def send_status(self, code, location=None):
            self.send_response(code)
            if location:
                self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()

        def read_file(self, name):
            path = os.path.normpath(os.path.join(args.root, name.lstrip("/")))
            if not path.startswith(os.path.abspath(args.root) + os.sep) or not os.path.isfile(path):
                return None
            with open(path, "rb") as f:
                return f.read()

        def do_GET(self):
            self.record()
            self.close_connection = True
            path = self.path
            if path.startswith("http://"):
                path = "/" + path.split("/", 3)[3] if path.count("/") >= 3 else "/"
            self.drip = path.startswith("/drip/")
            if self.drip:
                path = path[len("/drip"):]
            try:
                if "&" in path:
                    self.send_body(b"OK\r\nsecond line\r\n")
                elif path == "/redirect-to-file":
                    self.send_status(302, "file:///etc/hostname")
                elif path.startswith("/redirect-http/"):
                    port, _, rest = path[len("/redirect-http/"):].partition("/")
                    self.send_status(302, "http://127.0.0.1:%d/%s" % (int(port), rest))
                elif path.startswith("/redirect/"):
                    self.send_status(302, "/" + path[len("/redirect/"):])
                else:
                    mode = None
                    for prefix in ("/trickle/", "/short/"):
                        if path.startswith(prefix):
                            mode, path = prefix, path[len(prefix) - 1:]
                    data = self.read_file(path)
                    if data is None:
                        self.send_status(404)
                    elif mode == "/trickle/":
                        self.send_body(data, trickle=True)
                    elif mode == "/short/":
                        self.send_body(data, length=len(data) + 100)
                    else:
                        self.send_body(data)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)

    def stop_when_stdin_closes():
        sys.stdin.buffer.read()
        server.shutdown()

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    timer = threading.Timer(args.lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.2)


if __name__ == "__main__":
    main()
