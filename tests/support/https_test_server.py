#!/usr/bin/env python3
"""A local HTTPS server for the tool-download tests.

Arguments: certificate file, key file, routes file, request log file. Prints its port on the first
line of standard output. Each route (by path) gives "status", optional "headers", the body as
"body_file" or "body_hex", "length" (true: the real length, false: no Content-Length and the
connection closes after the body, a number: that length is declared) and "cut_after" (only that
many bytes of the body are sent, then the connection closes).
"""
import http.server
import json
import ssl
import sys
import threading
import time

cert, key, routes_file, log_file = sys.argv[1:5]
log_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with log_lock, open(log_file, "a") as log:
            log.write(self.path + "\n")
        with open(routes_file) as f:
            routes = json.load(f)
        route = routes.get(self.path, {"status": 404})
        if "body_file" in route:
            with open(route["body_file"], "rb") as f:
                body = f.read()
        else:
            body = bytes.fromhex(route.get("body_hex", ""))
        time.sleep(route.get("delay", 0))
        self.send_response(route.get("status", 200))
        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)
        length = route.get("length", True)
        if length is True:
            self.send_header("Content-Length", str(len(body)))
        elif length is False:
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(length))
        self.end_headers()
        if "cut_after" in route:
            body = body[: route["cut_after"]]
            self.close_connection = True
        half = len(body) // 2
        self.wfile.write(body[:half])
        self.wfile.flush()
        self.wfile.write(body[half:])
        self.wfile.flush()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
