# Front door: `make` builds, `make test` runs every test twice (plain and sanitized), `make demo` plays the demo.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local
CMAKE_FLAGS ?=
# The build's own makes need not announce every folder they enter.
MAKEFLAGS  += --no-print-directory

.PHONY: all deps configure test test-plain test-asan test-web web web-serve demo bench bench-web fuzz install deb vsix clean format words

all: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEK_SITE_DIR=$(abspath $(WEB_BUILD))/site $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps.sh

# The page first: the package's test packs with it.
test: web test-plain test-asan test-web

test-plain: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVEK_SANITIZE=ON -DVEK_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The page: build-web/site/ is a static folder any web server serves (emscripten; build-web/ keeps the
# build's own files beside it). The linker's node scripts need Debian's node modules.
WEB_BUILD ?= build-web
web: all
	@scripts/install-deps.sh web
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DVEK_FONT_METRICS=$(abspath $(BUILD))/vek-font-metrics >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	node web/serve.mjs $(WEB_BUILD)/site

# The page's modules and server under node, then the page in headless Chromium, against the native
# vektool's pictures.
test-web: web
	cd tests/web && VEK_SITE=$(abspath $(WEB_BUILD))/site VEK_VEKTOOL=$(abspath $(BUILD))/vektool node --test --test-concurrency=1 modules.test.mjs serve.test.mjs page.test.mjs pack.test.mjs access.test.mjs words.test.mjs actions.test.mjs saves.test.mjs phone.test.mjs wrap.test.mjs engines.test.mjs

demo: all
	@scripts/demo.sh $(BUILD)

bench: all
	$(BUILD)/vek_bench
	bench/loop-side-by-side.sh $(BUILD)

# The page's first picture: bytes before it and time to it, on localhost and on a throttled slow 4G line,
# cold cache and warm (a few minutes; figures only, never a test). RUNS=N for more or fewer runs.
RUNS ?= 5
bench-web: web
	VEK_SITE=$(abspath $(WEB_BUILD))/site node bench/page-first-picture.mjs --runs $(RUNS) --waterfall

fuzz:
	@scripts/install-deps.sh fuzz
	@cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEK_FUZZ=ON -DVEK_TESTS=OFF -DVEK_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

# The player, vektool and the page it packs games with (which `make web` builds first).
install: web
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of what `make install` installs, in $(BUILD)/package/.
deb: web
	cd $(BUILD) && cpack -G DEB

# The VS Code extension, $(BUILD)/vek.vsix: editors/vscode/ with the grammar, packed by npm's @vscode/vsce
# (pinned by editors/vscode/package-lock.json).
vsix: deps
	@scripts/vsix.sh $(BUILD)

# The template of the player's words extracted from the sources again, and every po/*.po merged with it.
words:
	po/update.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz $(WEB_BUILD)
