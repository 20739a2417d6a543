#!/usr/bin/env python3
"""The browser build in a real Chromium (headless, SwiftShader), driven by the
desktop's own scripts and compared with the desktop build run on the same
scripts: the lobby, each board's autospin (traces byte for byte), a purchase,
a reload and a killed tab in the middle of a spin, a world's pictures fetched
when it is entered, bad page addresses, and a second tab on the same record.

usage: test_web.py --web build-web --desktop build/kelvarro [--assets .] [--only NAME]
Exit code 0 when every case passed, 1 when one failed, 2 when it could not run.
"""
import argparse
import base64
import difflib
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import devtools  # noqa: E402
import png  # noqa: E402
import serve  # noqa: E402

COMMON = {'seed': '3', 'wall-clock': '1700000000', 'country': 'US'}
BOARDS = ['SceneBoardPirate', 'SceneBoardJaguar', 'SceneBoardDeer']


class Failure(Exception):
    pass


class DrivenRun:
    def __init__(self, code, files, lines):
        self.code, self.files, self.lines = code, files, lines

    def json(self, name):
        return json.loads(self.files[name])


def driven_in_browser(browser, base, script, timeout=180, **params):
    """Runs web/scripts/SCRIPT in a fresh tab; the files it handed out and its exit code."""
    query = '&'.join(f'{k}={v}' for k, v in {**COMMON, **params, 'script': 'scripts/' + script}.items())
    tab = browser.open_tab(f'{base}/?{query}', browser.context)
    try:
        return collect(tab, timeout)
    finally:
        tab.close()


def collect(tab, timeout, until=None):
    lines, files = [], {}

    def finished(line):
        if line.startswith('kelvarro-driver file '):
            _, _, name, data = line.split(' ', 3)
            files[name] = base64.b64decode(data)
            return until is not None and name == until
        return line.startswith('kelvarro-driver exit ')

    last = tab.wait_for_line(finished, timeout, lines)
    if last is None:
        raise Failure('no end of the run within %d s; the console said:\n  %s' % (timeout, '\n  '.join(lines[-15:])))
    code = int(last.split()[-1]) if last.startswith('kelvarro-driver exit ') else None
    return DrivenRun(code, files, lines)


def driven_on_desktop(desktop, assets, script, scripts, **params):
    with tempfile.TemporaryDirectory(prefix='kelvarro-desktop-') as folder:
        args = [desktop, '--headless', '--data-dir', os.path.join(folder, 'data'), '--assets', assets,
                '--trace', os.path.join(folder, 'trace'), '--script', os.path.join(scripts, script)]
        for key, value in {**COMMON, **params}.items():
            args += [f'--{key}', value]
        env = {**os.environ, 'SDL_VIDEODRIVER': 'dummy', 'SDL_AUDIODRIVER': 'dummy'}
        done = subprocess.run(args, cwd=folder, env=env, capture_output=True, text=True, timeout=300)
        files = {name: open(os.path.join(folder, name), 'rb').read()
                 for name in os.listdir(folder) if os.path.isfile(os.path.join(folder, name))}
        return DrivenRun(done.returncode, files, done.stderr.splitlines())


# What a dump says of the pictures a scene holds differs by design: the browser
# has no worker to keep large sheets packed, so it decodes them ahead and keeps them.
def without_pictures(name, data):
    if not name.endswith('.json') or data is None:
        return data
    try:
        dump = json.loads(data)
    except ValueError:
        return data
    if isinstance(dump, dict):
        dump.pop('pictures', None)
    return json.dumps(dump, indent=2, sort_keys=True).encode()


def same_files(web, desktop, names):
    for name in names:
        if name not in web.files:
            raise Failure(f'the browser handed out no {name}; it said:\n  ' + '\n  '.join(web.lines[-10:]))
        seen, expected = without_pictures(name, web.files[name]), without_pictures(name, desktop.files.get(name))
        if seen != expected:
            diff = difflib.unified_diff((expected or b'').decode(errors='replace').splitlines(),
                                        seen.decode(errors='replace').splitlines(),
                                        'desktop', 'browser', lineterm='', n=1)
            raise Failure(f'{name} differs from the desktop\'s:\n  ' + '\n  '.join(list(diff)[:40]))


# The browser's pictures are decoded by stb_image, the desktop's by libpng and libjpeg:
# JPEG decoders round a little differently.
SHOT_TOLERANCE = 4


def same_picture(web, desktop, name):
    mine, theirs = png.pixels(web.files[name]), png.pixels(desktop.files[name])
    if mine[:3] != theirs[:3]:
        raise Failure(f'{name}: {mine[:3]} (width, height, channels) in the browser, {theirs[:3]} on the desktop')
    worst = 0
    for y, (a, b) in enumerate(zip(mine[3], theirs[3])):
        if a != b:
            worst = max(worst, max(abs(i - j) for i, j in zip(a, b)))
            if worst > SHOT_TOLERANCE:
                raise Failure(f'{name}: row {y} differs from the desktop\'s by {worst} levels')


def expect_code(run, code, what):
    if run.code != code:
        raise Failure(f'{what} ended with {run.code}, not {code}:\n  ' + '\n  '.join(run.lines[-10:]))


class Cases:
    def __init__(self, browser, base, desktop, assets, scripts):
        self.browser, self.base = browser, base
        self.desktop, self.assets, self.scripts = desktop, assets, scripts

    def fresh_record(self):
        """The tabs opened from now on share a record of their own, empty at first."""
        self.browser.context = self.browser.new_context()

    def compare(self, script, names, pictures=(), **params):
        self.fresh_record()
        web = driven_in_browser(self.browser, self.base, script, **params)
        desktop = driven_on_desktop(self.desktop, self.assets, script, self.scripts, **params)
        expect_code(desktop, 0, 'the desktop run')
        expect_code(web, 0, 'the browser run')
        same_files(web, desktop, names)
        for name in pictures:
            same_picture(web, desktop, name)
        return web

    def lobby(self):
        self.compare('lobby.txt', ['lobby.json'], pictures=['lobby.png'])

    def autospin(self):
        for board in BOARDS:
            web = self.compare('autospin.txt', ['trace', 'autospin.json'], scene=board)
            if web.files['trace'].count(b'\n') < 3:
                raise Failure(f'{board}: fewer than 3 spins on record in a minute of autospin')

    def purchase(self):
        web = self.compare('purchase.txt', ['purchase.json'], scene='SceneBoardPirate')
        alert = web.json('purchase.json')['alert']
        if alert['message'] != 'Transaction successful!':
            raise Failure(f'the purchase ended in {alert}')

    def reload_mid_spin(self):
        """The page goes away while a win is paid (reloaded, or its renderer killed); the start
        after it pays the rest, once."""
        for ending in ('reload', 'kill'):
            self.fresh_record()
            query = '&'.join(f'{k}={v}' for k, v in
                             {**COMMON, 'seed': '1', 'scene': 'SceneBoardJaguar', 'script': 'scripts/midspin.txt'}.items())
            again = f'{self.base}/?{query.replace("midspin", "resumed")}'
            tab = self.browser.open_tab(f'{self.base}/?{query}', self.browser.context)
            mid = collect(tab, 120, until='midspin.json')
            if ending == 'reload':
                tab.navigate(again)
            else:
                tab.crash()
                tab = self.browser.open_tab(again, self.browser.context)
            try:
                after = collect(tab, 120)
            finally:
                tab.close()
            expect_code(after, 0, f'the run after the {ending}')
            owed = mid.json('midspin.json')['settings']
            record = after.json('resumed.json')['settings']
            if owed['pendingCredit'] <= 0:
                raise Failure(f'{ending}: the page went after the win was paid: nothing was owed')
            if record['totalAmount'] != owed['totalAmount'] + owed['pendingCredit'] or record['pendingCredit'] != 0:
                raise Failure(f'{ending}: owed {owed["pendingCredit"]} on {owed["totalAmount"]}, '
                              f'afterwards {record["totalAmount"]} with {record["pendingCredit"]} owed')

    def world_on_demand(self):
        """The lobby comes without the worlds' pictures; a touch on a world fetches its package
        and enters it."""
        self.fresh_record()
        tab = self.browser.open_tab(f'{self.base}/?country=US', self.browser.context, domains=('Network',))
        try:
            lines = []
            if tab.wait_for_line(lambda line: line.startswith('kelvarro-mark scene SceneMenu'), 60, lines) is None:
                raise Failure('no lobby:\n  ' + '\n  '.join(lines[-10:]))
            fetched = lambda: [e['params']['request']['url'].rsplit('/', 1)[-1]  # noqa: E731
                               for e in tab.take_events('Network.requestWillBeSent')]
            early = [name for name in fetched() if name.split('.')[0] in ('pirate', 'jaguar', 'deer')]
            if early:
                raise Failure(f'fetched before the lobby: {early}')
            width, height = tab.evaluate('innerWidth'), tab.evaluate('innerHeight')
            tab.touch([(width * 0.24, height * 0.45)])  # a tap on the first world's card
            if tab.wait_for_line(lambda line: line.startswith('kelvarro-mark scene SceneBoardPirate'), 60,
                                 lines) is None:
                raise Failure('the tap on the pirate world did not open its board:\n  ' + '\n  '.join(lines[-10:]))
            later = fetched()
            if 'pirate.data' not in later or 'jaguar.data' in later:
                raise Failure(f'fetched for the pirate board: {later}')
            missing = [line for line in lines if 'missing picture' in line]
            if missing:
                raise Failure('pictures missing: ' + '; '.join(missing[:5]))
        finally:
            tab.close()

    def bad_address(self):
        """What a page's address gets wrong is told on the page, with the exit code the desktop gives."""
        for query, said in (('data-dir=/tmp', 'may not set "data-dir"'), ('seed=%zz', 'broken %-escape'),
                            ('seed=notanumber', 'bad setting'), ('scene=NoSuchScene', 'could not start'),
                            ('script=scripts/none.txt', 'script cannot run')):
            self.fresh_record()
            tab = self.browser.open_tab(f'{self.base}/?{query}', self.browser.context)
            try:
                run = collect(tab, 60)
                text = tab.evaluate("document.getElementById('status').textContent")
            finally:
                tab.close()
            expect_code(run, 2, query)
            if said not in text:
                raise Failure(f'{query}: the page says "{text}"')

    def second_tab(self):
        self.fresh_record()
        first = self.browser.open_tab(f'{self.base}/?country=US', self.browser.context)
        try:
            if first.wait_for_line(lambda line: 'my country is US' in line, 60) is None:
                raise Failure('the first tab did not start the game')
            second = self.browser.open_tab(f'{self.base}/?country=US', self.browser.context)
            try:
                lines = []
                if second.wait_for_line(lambda line: 'already running in another tab' in line, 30, lines) is None:
                    raise Failure('the second tab did not refuse:\n  ' + '\n  '.join(lines[-10:]))
                if any('my country is' in line for line in lines):
                    raise Failure('the second tab started the game all the same')
                text = second.evaluate("document.getElementById('status').textContent")
                if 'already running' not in text:
                    raise Failure(f'the second tab\'s page says "{text}"')
            finally:
                second.close()
        finally:
            first.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--web', required=True, help='the browser build folder')
    parser.add_argument('--desktop', required=True, help='the desktop game binary')
    parser.add_argument('--assets', default='.', help='the folder holding assets/ for the desktop run')
    parser.add_argument('--only', help='run only this case')
    options = parser.parse_args()
    for path in (os.path.join(options.web, 'kelvarro.wasm'), options.desktop):
        if not os.path.exists(path):
            sys.exit(f'test_web.py: {path} is missing (make web and make build make it)')
    scripts = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'scripts')
    server, base = serve.background(options.web)
    names = ['lobby', 'autospin', 'purchase', 'reload_mid_spin', 'world_on_demand', 'bad_address', 'second_tab']
    if options.only:
        names = [n for n in names if n == options.only]
    failed = 0
    try:
        with devtools.Browser() as browser:
            cases = Cases(browser, base, os.path.abspath(options.desktop), os.path.abspath(options.assets), scripts)
            for name in names:
                started = time.monotonic()
                try:
                    getattr(cases, name)()
                    print(f'passed  {name} ({time.monotonic() - started:.1f} s)', flush=True)
                except (Failure, devtools.DevToolsError) as e:
                    failed += 1
                    print(f'FAILED  {name}: {e}', flush=True)
    except devtools.DevToolsError as e:
        print(f'test_web.py: {e}', file=sys.stderr)
        return 2
    finally:
        server.shutdown()
    print(f'{len(names) - failed} of {len(names)} browser cases passed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
