# Kelvarro — the two commands that matter: `make play` and `make test`.
# Both install what is missing (Debian 12 packages), configure and build.

PACKAGES := cmake make g++ pkg-config clang-format \
            libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
            nlohmann-json3-dev libcli11-dev libfmt-dev libzstd-dev \
            libgtest-dev libbenchmark-dev help2man libasound2-dev \
            librsvg2-bin fonts-leckerli-one fonts-dejavu-core xvfb xauth \
            desktop-file-utils appstream
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
PACKAGE_PACKAGES := dpkg-dev lintian

BUILD     ?= build
ASAN      ?= build-asan
CLANG     ?= build-clang
PACKAGING ?= build-package
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
SUDO      := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
HEADLESS  := SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
PREFIX    ?= /usr/local
# Warnings stop our own builds; `make package` builds as a packager would, without.
WERROR    ?= ON
# What each fuzzer runs for in `make fuzz-run`, in seconds.
FUZZ_SECONDS ?= 30
# The frames each frame benchmark measures: short runs by default (CI's), BENCH_FRAMES=1200 for the
# long ones the figures in the README come from.
BENCH_FRAMES ?= 400
# The benchmarks' windowed figures need a display; without one they are skipped.
BENCH_ENV := SDL_AUDIODRIVER=dummy KELVARRO_BENCH_FRAMES=$(BENCH_FRAMES) \
             $(if $(DISPLAY)$(WAYLAND_DISPLAY),,SDL_VIDEODRIVER=dummy)

.PHONY: all deps build play test test-asan clang bench fuzz fuzz-run soak soak-long soak-monkey asset-sheet \
        install package format clean
.PHONY: web serve-web test-web bench-web

all: build

# Installs only the packages that are missing; does nothing when all are there.
deps:
	@missing=""; for p in $(PACKAGES) $(EXTRA_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARRO_WERROR=$(WERROR)
	@# Editors and clangd look for the compile commands at the root.
	ln -sfn $(BUILD)/compile_commands.json compile_commands.json

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	@if [ -x $(BUILD)/kelvarro ]; then $(BUILD)/kelvarro $(ARGS); else $(BUILD)/kelvarro-sim --help; fi

# The files tests make go under the build folder, emptied before each run, not
# into the machine's temp folder.
test: build
	rm -rf $(BUILD)/test-tmp && mkdir -p $(BUILD)/test-tmp
	cd $(BUILD) && TMPDIR=$(abspath $(BUILD))/test-tmp $(HEADLESS) ctest --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer (no asset generation).
test-asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DKELVARRO_SANITIZE=ON -DKELVARRO_ASSETS=OFF \
	  -DKELVARRO_ASSET_ROOT=$(CURDIR)/$(BUILD) -DKELVARRO_WERROR=$(WERROR)
	cmake --build $(ASAN) -j $(JOBS)
	rm -rf $(ASAN)/test-tmp && mkdir -p $(ASAN)/test-tmp
	cd $(ASAN) && TMPDIR=$(abspath $(ASAN))/test-tmp $(HEADLESS) ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The game and its tools built with clang as well, its warnings as errors (the tests are GCC's).
clang:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(FUZZ_PACKAGES)"
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(CLANG) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELVARRO_ASSETS=OFF -DKELVARRO_ASSET_ROOT=$(CURDIR)/$(BUILD) -DKELVARRO_TESTS=OFF -DKELVARRO_WERROR=$(WERROR)
	cmake --build $(CLANG) -j $(JOBS)

# Every benchmark runs, each one's failure fails the target. With a display (DISPLAY or
# WAYLAND_DISPLAY, e.g. under xvfb-run) the windowed figures are measured too.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKELVARRO_BENCH=ON -DKELVARRO_TESTS=OFF \
	  -DKELVARRO_ASSETS=OFF -DKELVARRO_ASSET_ROOT=$(CURDIR)/$(BUILD) -DKELVARRO_WERROR=$(WERROR)
	cmake --build build-bench -j $(JOBS)
	@status=0; for b in build-bench/bench/kelvarro-bench-*; do \
	  [ -x "$$b" ] || continue; $(BENCH_ENV) "$$b" || { echo "$$b failed"; status=1; }; \
	done; exit $$status

fuzz:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(FUZZ_PACKAGES)"
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKELVARRO_FUZZ=ON -DKELVARRO_GAME=OFF -DKELVARRO_ASSETS=OFF -DKELVARRO_TESTS=OFF \
	  -DKELVARRO_WERROR=$(WERROR)
	cmake --build build-fuzz -j $(JOBS) --target fuzz-settings fuzz-settings-store fuzz-spin-under-way
	@echo "fuzzers in build-fuzz/fuzz/: fuzz-settings (seeds in fuzz/corpus), fuzz-settings-store"
	@echo "(fuzz/corpus-store) and fuzz-spin-under-way (fuzz/corpus-spin); \`make fuzz-run\` runs each for"
	@echo "FUZZ_SECONDS (30) on a copy of its seeds in build-fuzz/, as a fuzzer adds what it finds there"

fuzz-run: fuzz
	@for f in settings:corpus settings-store:corpus-store spin-under-way:corpus-spin; do \
	  name=$${f%%:*}; seeds=$${f#*:}; work=build-fuzz/run-$$name; \
	  rm -rf $$work && mkdir -p $$work && cp fuzz/$$seeds/* $$work/ || exit 1; \
	  extra=; [ $$name = settings ] && extra=-dict=fuzz/settings.dict; \
	  echo "fuzz-$$name for $(FUZZ_SECONDS) s"; \
	  build-fuzz/fuzz/fuzz-$$name -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $$extra $$work \
	    > $$work.log 2>&1 || { tail -n 40 $$work.log; exit 1; }; tail -n 3 $$work.log; \
	done

# The real game, headless, killed with SIGKILL at 100 random moments of autospin and started again on
# one folder, its coins checked against the recall records all along (not part of `make test`).
# soak-long plays 10,000 spins a machine without kills and watches the memory. SOAK_ARGS go to
# kelvarro-soak, e.g. `make soak SOAK_ARGS="--seed 7 --kills 20"`; exit code 1 when a check failed.
soak: build
	$(HEADLESS) $(BUILD)/kelvarro-soak $(SOAK_ARGS)

soak-long: build
	$(HEADLESS) $(BUILD)/kelvarro-soak --long $(SOAK_ARGS)

# The game played like a careless person: taps on anything at any moment, keys, holds, drags, alerts
# answered at random, minimise and restore, kills; checked after every action.
soak-monkey: build
	$(HEADLESS) $(BUILD)/kelvarro-soak $(SOAK_ARGS) monkey $(MONKEY_ARGS)

# The game, its pictures and sounds, desktop entry, icons and metainfo under PREFIX (DESTDIR is honoured).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same (the game in /usr/games), built as Debian builds: the compiler and
# linker flags of dpkg-buildflags (with every hardening feature), warnings not fatal, no tests. Then
# lintian checks it, pedantic and informational tags included: $(PACKAGING)/kelvarro_*.deb.
package:
	@$(MAKE) --no-print-directory deps EXTRA_PACKAGES="$(PACKAGE_PACKAGES)"
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	  cppflags="$$(dpkg-buildflags --get CPPFLAGS)"; \
	  CFLAGS="$$(dpkg-buildflags --get CFLAGS) $$cppflags" CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$cppflags" \
	  LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B $(PACKAGING) -DCMAKE_BUILD_TYPE=None -DKELVARRO_WERROR=OFF -DKELVARRO_TESTS=OFF \
	    -DKELVARRO_INSTALL_BINDIR=games
	cmake --build $(PACKAGING) -j $(JOBS)
	rm -f $(PACKAGING)/kelvarro_*.deb
	cd $(PACKAGING) && cpack -G DEB
	@# lintian leaves a temporary file of its own behind: it goes under the build folder.
	rm -rf $(PACKAGING)/lintian-tmp && mkdir -p $(PACKAGING)/lintian-tmp
	TMPDIR=$(abspath $(PACKAGING))/lintian-tmp \
	  lintian --pedantic --display-info --fail-on error,warning,info,pedantic $(PACKAGING)/kelvarro_*.deb

asset-sheet: build
	cmake --build $(BUILD) --target asset-sheet

# --- In the browser ---------------------------------------------------------------------------
# `make web` builds the game to WebAssembly in $(WEB) with Debian's emscripten; the SDL2 stack is
# built once from Debian's source packages into $(WEB_CACHE). `make serve-web` serves it on
# 127.0.0.1; `make test-web` drives it in headless Chromium and compares it with the desktop build;
# `make bench-web` prints its weight and speed as Chromium sees them.
WEB          ?= build-web
WEB_CACHE    ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/kelvarro/web-sdl
WEB_PORT     ?= 8080
WEB_PACKAGES := emscripten dpkg-dev chromium vorbis-tools
WEB_ENV      := NODE_PATH=/usr/share/nodejs

web:
	@$(MAKE) --no-print-directory build EXTRA_PACKAGES="$(WEB_PACKAGES)"
	JOBS=$(JOBS) web/build-sdl.sh $(WEB_CACHE)
	$(WEB_ENV) emcmake cmake -S web -B $(WEB) -DKELVARRO_WEB_SDL=$(WEB_CACHE)/prefix -DKELVARRO_WEB_ASSETS=$(CURDIR)/$(BUILD) >/dev/null
	$(WEB_ENV) cmake --build $(WEB) -j $(JOBS)

serve-web: web
	python3 web/serve.py $(WEB) --port $(WEB_PORT)

test-web: web
	python3 web/test/test_web.py --web $(WEB) --desktop $(BUILD)/kelvarro --assets $(BUILD)

bench-web: web
	python3 web/test/bench_web.py --web $(WEB)

format:
	find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN) $(CLANG) $(PACKAGING) build-bench build-fuzz
	@# What builds of old wrote into the source tree.
	rm -rf assets Default@2x.png Default-Landscape@2x.jpg
