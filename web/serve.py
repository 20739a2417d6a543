#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 and prints its address (compressed, as a site would).

usage: serve.py FOLDER [--port N]   (port 0 picks a free one)
"""
import argparse
import functools
import gzip
import http.server
import os
import sys
import threading

# What a web server of a real site sends compressed; the pictures and sounds inside the
# data files gain little, the code a lot.
COMPRESSED = ('.wasm', '.js', '.data', '.html', '.txt')


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.data': 'application/octet-stream'}

    # Compressed files by path, each with the modification time and size it was made from.
    compressed = {}
    compressed_lock = threading.Lock()

    def end_headers(self):
        # A new build is seen at the next load.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if ('gzip' not in self.headers.get('Accept-Encoding', '') or not path.endswith(COMPRESSED)
                or not os.path.isfile(path)):
            return super().do_GET()
        info = os.stat(path)
        with self.compressed_lock:
            made = self.compressed.get(path)
            if not made or made[0] != (info.st_mtime_ns, info.st_size):
                with open(path, 'rb') as f:
                    made = ((info.st_mtime_ns, info.st_size), gzip.compress(f.read(), compresslevel=6))
                self.compressed[path] = made
        body = made[1]
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


def serve(folder, port, announce=True):
    handler = functools.partial(Handler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    if announce:
        print(f'Kelvarro in the browser: http://127.0.0.1:{server.server_address[1]}/  (Ctrl-C stops)',
              flush=True)
    return server


def background(folder):
    """Serves folder on a free port from a thread of its own: the server and its address."""
    server = serve(folder, 0, announce=False)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f'http://127.0.0.1:{server.server_address[1]}'


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('folder')
    parser.add_argument('--port', type=int, default=8080)
    options = parser.parse_args()
    try:
        server = serve(options.folder, options.port)
    except OSError as e:
        sys.exit(f'serve.py: cannot serve on 127.0.0.1:{options.port}: {e.strerror}')
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
