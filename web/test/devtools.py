"""A headless Chromium driven through its DevTools protocol, with nothing but
Python's standard library (a small WebSocket client of its own).

Chromium is Debian's (`chromium` on the PATH, or $CHROMIUM); --no-sandbox is
passed only when running as root, where Chromium will not start without it.
"""
import base64
import json
import os
import select
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time
import urllib.parse


class DevToolsError(RuntimeError):
    pass


class WebSocket:
    """Just enough of RFC 6455 for DevTools: text frames, client masking, pings."""

    def __init__(self, url, timeout=30):
        parts = urllib.parse.urlparse(url)
        self.sock = socket.create_connection((parts.hostname, parts.port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f'GET {parts.path} HTTP/1.1\r\nHost: {parts.hostname}:{parts.port}\r\n'
                   'Upgrade: websocket\r\nConnection: Upgrade\r\n'
                   f'Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n')
        self.sock.sendall(request.encode())
        reply = b''
        while b'\r\n\r\n' not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise DevToolsError('the browser closed the DevTools connection')
            reply += chunk
        head, self.buffer = reply.split(b'\r\n\r\n', 1)
        if b' 101 ' not in head.split(b'\r\n')[0]:
            raise DevToolsError('the browser refused the DevTools connection: ' + head.decode(errors='replace'))

    def send(self, text):
        data = text.encode()
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack('>H', len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack('>Q', len(data))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise DevToolsError('the browser closed the DevTools connection')
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def pending(self):
        return bool(self.buffer) or bool(select.select([self.sock], [], [], 0)[0])

    def receive(self):
        message = b''
        while True:
            first, second = self._read(2)
            length = second & 0x7f
            if length == 126:
                length = struct.unpack('>H', self._read(2))[0]
            elif length == 127:
                length = struct.unpack('>Q', self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0f
            if opcode == 0x8:
                raise DevToolsError('the browser closed the DevTools connection')
            if opcode == 0x9:  # ping: answered, not handed on
                continue
            message += payload
            if first & 0x80:
                return message.decode()


def find_chromium():
    for name in (os.environ.get('CHROMIUM'), 'chromium', 'chromium-browser'):
        if name and shutil.which(name):
            return shutil.which(name)
    raise DevToolsError('no chromium on the PATH (make test-web installs Debian\'s; or set CHROMIUM)')


class Browser:
    """One headless Chromium with a folder of its own, deleted when closed: its
    profile, and the temporary files it and its helper processes make."""

    def __init__(self, width=1280, height=720):
        self.root = tempfile.mkdtemp(prefix='kelvarro-chromium-')
        self.profile = os.path.join(self.root, 'profile')
        scratch = os.path.join(self.root, 'tmp')
        os.mkdir(self.profile)
        os.mkdir(scratch)
        flags = ['--headless=new', '--remote-debugging-port=0', f'--user-data-dir={self.profile}',
                 '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--disable-quic',
                 '--disable-features=Translate,MediaRouter', '--use-angle=swiftshader',
                 '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
                 '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                 '--disable-backgrounding-occluded-windows', f'--window-size={width},{height}']
        if hasattr(os, 'geteuid') and os.geteuid() == 0:
            flags.append('--no-sandbox')  # Chromium refuses to start as root without it
        # A process group of its own, so that closing it ends its helpers too.
        self.process = subprocess.Popen([find_chromium(), *flags, 'about:blank'],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        env=dict(os.environ, TMPDIR=scratch), start_new_session=True)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise DevToolsError('chromium did not start its DevTools server')
            time.sleep(0.05)
        time.sleep(0.05)
        port, path = open(port_file).read().split()[:2]
        self.ws = WebSocket(f'ws://127.0.0.1:{port}{path}')
        self.next_id = 0
        self.events = []
        self.context = None  # where new tabs open (None: the default context)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        # Helpers that outlive it for a moment would go on writing into its folder.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _dispatch(self):
        message = json.loads(self.ws.receive())
        if 'id' not in message:
            self.events.append(message)
        return message

    def call(self, method, session=None, timeout=60, **params):
        self.next_id += 1
        request = {'id': self.next_id, 'method': method, 'params': params}
        if session:
            request['sessionId'] = session
        self.ws.send(json.dumps(request))
        self.ws.sock.settimeout(timeout)
        while True:
            message = self._dispatch()
            if message.get('id') == self.next_id:
                if 'error' in message:
                    raise DevToolsError(f'{method}: {message["error"].get("message")}')
                return message.get('result', {})

    def poll(self, seconds):
        """Takes the events that come within the time."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            if self.ws.pending() or select.select([self.ws.sock], [], [], left)[0]:
                self.ws.sock.settimeout(30)
                self._dispatch()

    def new_context(self):
        """A browser context of its own: storage that no other context sees."""
        return self.call('Target.createBrowserContext')['browserContextId']

    def open_tab(self, url, context=None, domains=()):
        """A new tab at url; domains: more DevTools domains to enable first ('Network')."""
        extra = {'browserContextId': context} if context else {}
        target = self.call('Target.createTarget', url='about:blank', **extra)['targetId']
        session = self.call('Target.attachToTarget', targetId=target, flatten=True)['sessionId']
        tab = Tab(self, target, session)
        for domain in ('Runtime', 'Page', 'Log', *domains):
            self.call(domain + '.enable', session)
        tab.navigate(url)
        return tab


class Tab:
    def __init__(self, browser, target, session):
        self.browser, self.target, self.session = browser, target, session
        self.seen = 0  # events of this tab already looked at

    def call(self, method, **params):
        return self.browser.call(method, self.session, **params)

    def navigate(self, url):
        self.call('Page.navigate', url=url)

    def reload(self):
        self.call('Page.reload', ignoreCache=True)

    def close(self):
        self.browser.call('Target.closeTarget', targetId=self.target)

    def crash(self):
        """Kills the tab's renderer at once (no answer comes back)."""
        self.browser.next_id += 1
        self.browser.ws.send(json.dumps({'id': self.browser.next_id, 'method': 'Page.crash', 'params': {},
                                         'sessionId': self.session}))

    def touch(self, points):
        """A touch along points ((x, y), ...): down on the first, moved through the rest, up."""
        self.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=1)
        self.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': points[0][0], 'y': points[0][1]}])
        for x, y in points[1:]:
            self.call('Input.dispatchTouchEvent', type='touchMove', touchPoints=[{'x': x, 'y': y}])
            time.sleep(0.03)
        self.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def evaluate(self, expression):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in result:
            raise DevToolsError(f'{expression}: {result["exceptionDetails"].get("text")}')
        return result['result'].get('value')

    def take_events(self, method):
        """This tab's events of one kind so far, taken out of the browser's list."""
        mine = [e for e in self.browser.events if e.get('sessionId') == self.session and e['method'] == method]
        self.browser.events = [e for e in self.browser.events if not any(e is m for m in mine)]
        return mine

    def key(self, code, key, virtual, down):
        self.call('Input.dispatchKeyEvent', type='keyDown' if down else 'keyUp', code=code, key=key,
                  windowsVirtualKeyCode=virtual, nativeVirtualKeyCode=virtual)

    def console_lines(self):
        """The console's text since the last call, one string a message."""
        out = []
        events = self.browser.events
        for event in events:
            if event.get('sessionId') != self.session:
                continue
            if event['method'] == 'Runtime.consoleAPICalled':
                out.append(' '.join(str(a.get('value', a.get('description', ''))) for a in event['params']['args']))
            elif event['method'] == 'Runtime.exceptionThrown':
                details = event['params']['exceptionDetails']
                out.append('exception: ' + details.get('exception', {}).get('description', details.get('text', '')))
        self.browser.events = [e for e in events if e.get('sessionId') != self.session or
                               e['method'] not in ('Runtime.consoleAPICalled', 'Runtime.exceptionThrown')]
        return out

    def wait_for_line(self, test, timeout, lines=None):
        """Collects console lines (into lines) until one passes test; that line, or None after timeout."""
        lines = [] if lines is None else lines
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.browser.poll(0.1)
            for line in self.console_lines():
                lines.append(line)
                if test(line):
                    return line
        return None
