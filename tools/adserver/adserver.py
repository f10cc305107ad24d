#!/usr/bin/env python3
"""A small ad server for Skylift's demos and tests.

Serves the cross-promotion configuration and the app pictures of a catalogue folder under /ad/:

    /ad/AdConfig.json?t=...          the catalogue's AdConfig.json (or --config FILE)
    /ad/Texture/NAME.png | NAME.jpg   catalogue/Texture/NAME.png, NAME.jpg or NAME.svg, whichever
                                      exists (the game tells a picture's kind by its bytes)

It listens on 127.0.0.1 only unless told otherwise. For the tests it can misbehave on purpose, each
option naming the last part of an address ("AdConfig.json", "tugboat_card.jpg"); repeat as needed:

    --missing NAME   answer 404
    --hang NAME      take the request and never answer (the client's time-out has to end it)
    --cut NAME       promise the whole body, send half of it and close the connection

--port 0 takes a free port; --port-file writes the port there once the server listens (written
beside the file and renamed, so a reader never sees half a number). --log appends one line per
request ("GET /ad/Texture/x.png 200"), flushed at once, so a test can count what was asked. The
server stops by itself when the process that started it ends.
"""
import argparse
import http.server
import os
import signal
import socketserver
import sys
import threading
import time
import urllib.parse

TYPES = {".png": "image/png", ".jpg": "image/jpeg", ".jpeg": "image/jpeg", ".svg": "image/svg+xml",
         ".json": "application/json"}


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True  # a hanging answer must not keep the server from stopping
    allow_reuse_address = True


def make_handler(opts, log_lock):
    catalogue = os.path.realpath(opts.catalogue)
    pictures = os.path.join(catalogue, "Texture")

    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "SkyliftAdServer/1"

        def log_message(self, fmt, *args):  # our own log instead of stderr noise
            pass

        def note(self, status):
            if not opts.log:
                return
            with log_lock:
                with open(opts.log, "a", encoding="utf-8") as f:
                    f.write("%s %s %d\n" % (self.command, self.path, status))
                    f.flush()

        def do_GET(self):
            path = urllib.parse.urlsplit(self.path).path
            name = urllib.parse.unquote(path.rsplit("/", 1)[-1])
            if name in opts.hang:
                self.note(0)
                # Hold the connection open without a word until the client gives up.
                try:
                    while self.rfile.read(1):
                        pass
                except OSError:
                    pass
                return
            if name in opts.missing:
                return self.fail(404, "missing on purpose")
            file = self.resolve(path)
            if file is None:
                return self.fail(404, "no such file")
            with open(file, "rb") as f:
                body = f.read()
            kind = TYPES.get(os.path.splitext(file)[1].lower(), "application/octet-stream")
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            if name in opts.cut:
                self.note(206)
                self.wfile.write(body[: max(1, len(body) // 2)])
                self.wfile.flush()
                self.close_connection = True
                try:
                    self.connection.shutdown(2)
                except OSError:
                    pass
                return
            self.wfile.write(body)
            self.note(200)

        def resolve(self, path):
            if path == "/ad/AdConfig.json":
                return opts.config or os.path.join(catalogue, "AdConfig.json")
            prefix = "/ad/Texture/"
            if not path.startswith(prefix):
                return None
            name = urllib.parse.unquote(path[len(prefix):])
            if "/" in name or "\\" in name or name.startswith("."):
                return None  # never outside the picture folder
            stem, ext = os.path.splitext(name)
            for candidate in (name, stem + ".svg", stem + ".png", stem + ".jpg"):
                full = os.path.realpath(os.path.join(pictures, candidate))
                if os.path.dirname(full) == os.path.realpath(pictures) and os.path.isfile(full):
                    return full
            return None

        def fail(self, status, why):
            body = why.encode()
            self.send_response(status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            self.note(status)

    return Handler


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description="Skylift's local ad server for demos and tests.")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8765)
    p.add_argument("--port-file")
    p.add_argument("--catalogue", default=os.path.join(here, "catalogue"))
    p.add_argument("--config", help="serve this file as AdConfig.json instead of the catalogue's")
    p.add_argument("--missing", action="append", default=[])
    p.add_argument("--hang", action="append", default=[])
    p.add_argument("--cut", action="append", default=[])
    p.add_argument("--log")
    opts = p.parse_args(argv)
    if not os.path.isdir(os.path.join(opts.catalogue, "Texture")):
        p.error("--catalogue %s has no Texture folder" % opts.catalogue)
    if opts.config and not os.path.isfile(opts.config):
        p.error("--config %s is not a file" % opts.config)
    if not 0 <= opts.port <= 65535:
        p.error("--port %d is not a port" % opts.port)

    server = Server((opts.host, opts.port), make_handler(opts, threading.Lock()))
    port = server.server_address[1]
    if opts.port_file:
        part = opts.port_file + ".part-%d" % os.getpid()
        with open(part, "w") as f:
            f.write("%d\n" % port)
        os.replace(part, opts.port_file)
    print("adserver: listening on http://%s:%d/ad/" % (opts.host, port), flush=True)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    # A server whose starter is gone (a test that crashed or was killed) stops too, rather than
    # sitting on its port for ever.
    parent = os.getppid()

    def watch_parent():
        while os.getppid() == parent:
            time.sleep(0.5)
        stop()

    threading.Thread(target=watch_parent, daemon=True).start()
    server.serve_forever(poll_interval=0.1)
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
