#!/usr/bin/env python3
"""Serves the browser build on 127.0.0.1 and prints its address.

usage: serve.py FOLDER [--port N]   (port 0 picks a free one)
"""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.data': 'application/octet-stream'}

    def end_headers(self):
        # A new build is seen at the next load.
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):
        pass


def serve(folder, port, announce=True):
    handler = functools.partial(Handler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    if announce:
        print(f'Kelvarro in the browser: http://127.0.0.1:{server.server_address[1]}/  (Ctrl-C stops)',
              flush=True)
    return server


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
