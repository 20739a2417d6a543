#!/usr/bin/env python3
"""Weight and speed of the browser build as headless Chromium (SwiftShader)
sees it: what the first visit transfers before the lobby, the time from
navigation to the loading page's first frame and to the lobby, the frame
CPU time of each board in autospin (p50/p99), and the tab's memory.

usage: bench_web.py --web build-web [--seconds 10]
Prints figures; the goals are told beside them, and a figure past its goal
is marked, not failed: the speed of this machine's CPU decides much of it.
The lobby comes 3 s after the loading page's first frame when no interstitial
is cached, as on every platform; a frame's CPU time is the game's own work
in the frame callback (the drawing itself runs in Chromium's GPU process).
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import devtools  # noqa: E402
import serve  # noqa: E402

BOARDS = ['SceneBoardPirate', 'SceneBoardJaguar', 'SceneBoardDeer']


def marks_until(tab, scene, timeout=60):
    marks = {}

    def seen(line):
        if line.startswith('kelvarro-mark '):
            parts = line.split()
            marks[' '.join(parts[1:-1])] = float(parts[-1])
        return line == f'kelvarro-mark scene {scene}' or line.startswith(f'kelvarro-mark scene {scene} ')

    if tab.wait_for_line(seen, timeout) is None:
        raise devtools.DevToolsError(f'{scene} was not reached within {timeout} s')
    return marks


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def renderer_memory(browser_pid):
    """The resident memory of the largest renderer process under the browser, in MB."""
    parents, renderers = {}, []
    for pid in filter(str.isdigit, os.listdir('/proc')):
        try:
            parents[int(pid)] = int(open(f'/proc/{pid}/stat').read().rsplit(')', 1)[1].split()[1])
            if b'--type=renderer' in open(f'/proc/{pid}/cmdline', 'rb').read():
                renderers.append(int(pid))
        except (OSError, ValueError, IndexError):
            continue
    largest = 0
    for pid in renderers:
        ancestor = pid
        while ancestor in parents and ancestor != browser_pid:
            ancestor = parents[ancestor]
        if ancestor != browser_pid:
            continue
        try:
            for line in open(f'/proc/{pid}/status'):
                if line.startswith('VmRSS:'):
                    largest = max(largest, int(line.split()[1]) / 1024)
        except OSError:
            continue
    return largest


def first_visit(browser, base):
    browser.context = browser.new_context()
    tab = browser.open_tab(base + '/', browser.context, domains=('Network',))
    marks = marks_until(tab, 'SceneMenu')
    sizes = {}
    urls = {e['params']['requestId']: e['params']['response']['url']
            for e in tab.take_events('Network.responseReceived')}
    for event in tab.take_events('Network.loadingFinished'):
        url = urls.get(event['params']['requestId'], '?')
        sizes[url.rsplit('/', 1)[-1] or 'index.html'] = event['params']['encodedDataLength']
    tab.close()
    return marks, sizes


def autospin_frames(browser, base, board, seconds):
    browser.context = browser.new_context()
    tab = browser.open_tab(f'{base}/?scene={board}', browser.context)
    marks_until(tab, board)
    tab.evaluate('Module.kelvarroFrameMs = []')
    tab.key('Space', ' ', 32, True)  # a long press of Space starts autospin
    time.sleep(1.3)
    tab.key('Space', ' ', 32, False)
    tab.evaluate('Module.kelvarroFrameMs = []')
    time.sleep(seconds)
    frames = tab.evaluate('Module.kelvarroFrameMs')
    if not any('auto spin is on' in line for line in tab.console_lines()):
        raise devtools.DevToolsError(f'{board}: autospin did not start')
    heap = tab.evaluate('HEAP8.length') / 2 ** 20
    memory = renderer_memory(browser.process.pid)
    tab.close()
    return frames, heap, memory


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--web', required=True)
    parser.add_argument('--seconds', type=float, default=10, help='of autospin on each board')
    options = parser.parse_args()
    if not os.path.exists(os.path.join(options.web, 'kelvarro.wasm')):
        sys.exit(f'bench_web.py: {options.web}/kelvarro.wasm is missing (make web makes it)')
    server, base = serve.background(options.web)
    try:
        with devtools.Browser() as browser:
            # The browser's own first start (its storage, its GPU process) is timed apart.
            cold, _ = first_visit(browser, base)
            marks, sizes = first_visit(browser, base)
            total = sum(sizes.values()) / 1e6
            print(f'first visit transfers {total:.1f} MB before the lobby (goal: under 15 MB)'
                  + ('' if total < 15 else '  <- past the goal'))
            for name, size in sorted(sizes.items(), key=lambda item: -item[1])[:6]:
                print(f'  {name:<28} {size / 1e6:7.2f} MB')
            lobby = marks.get('scene SceneMenu', float('nan'))
            print(f'navigation to the first frame  {marks.get("first-frame", float("nan")):7.0f} ms'
                  f' ({cold.get("first-frame", float("nan")):.0f} ms in a browser just started)')
            print(f'navigation to the lobby        {lobby:7.0f} ms (goal: within 3000 ms)'
                  + ('' if lobby <= 3000 else '  <- past the goal'))
            for board in BOARDS:
                frames, heap, memory = autospin_frames(browser, base, board, options.seconds)
                p50, p99 = percentile(frames, 50), percentile(frames, 99)
                print(f'{board:<18} autospin: frame CPU p50 {p50:5.1f} ms  p99 {p99:5.1f} ms over {len(frames)} frames'
                      f' ({len(frames) / options.seconds:.0f} drawn a second)'
                      f' (goal: p99 under 16 ms){"" if p99 < 16 else "  <- past the goal"};'
                      f' tab {memory:.0f} MB resident, wasm heap {heap:.0f} MB')
    except devtools.DevToolsError as e:
        print(f'bench_web.py: {e}', file=sys.stderr)
        return 2
    finally:
        server.shutdown()
    return 0


if __name__ == '__main__':
    sys.exit(main())
