# The two commands of the README. Both install what a fresh Debian 12 machine lacks,
# configure and build; `make test` then checks the format of the sources, runs every test,
# once more under ASan and UBSan, and each fuzz target briefly.

DEBIAN_PACKAGES := cmake make g++ pkg-config libncurses-dev nlohmann-json3-dev \
	nettle-dev libgtest-dev libgmock-dev libbenchmark-dev libssl-dev openssl tmux \
	clang libclang-rt-14-dev clang-format \
	scdoc man-db groff bash-completion
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

BUILD := build
BUILD_SAN := build-sanitize
BUILD_FUZZ := build-fuzz

.PHONY: all setup build run test test-format test-main test-sanitize test-fuzz bench clean

all: build

setup:
	@missing=$$(for p in $(DEBIAN_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing Debian packages:" $$missing; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y $$missing; \
	fi

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/bin/velmwin ]; then exec $(BUILD)/bin/velmwin; \
	else echo "VELMWIN, the windowed program, follows; built so far: $$(ls $(BUILD)/bin | tr '\n' ' ')"; fi

test: test-format test-main test-sanitize test-fuzz

test-format: setup
	tools/check-format.sh

test-main: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 900

test-sanitize: setup
	cmake -S . -B $(BUILD_SAN) -DCMAKE_BUILD_TYPE=Debug -DVELM_SANITIZE=ON
	cmake --build $(BUILD_SAN) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(BUILD_SAN) --output-on-failure -j $(JOBS) --timeout 1800 -LE nosanitize

test-fuzz: setup
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELM_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target velm_fuzzers
	@set -e; for f in $(BUILD_FUZZ)/fuzzers/*; do \
	  [ -x "$$f" ] || continue; name=$$(basename $$f); \
	  mkdir -p $(BUILD_FUZZ)/corpus/$$name; \
	  seeds=fuzz/corpus/$$name; [ -d $$seeds ] || seeds=; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  log=$(BUILD_FUZZ)/$$name.log; \
	  if ! $$f -max_total_time=$(FUZZ_SECONDS) $(BUILD_FUZZ)/corpus/$$name $$seeds >$$log 2>&1; then \
	    tail -n 60 $$log; exit 1; fi; tail -n 2 $$log; \
	done

bench: build
	@set -e; for b in $(BUILD)/bench/bin/*; do [ -x "$$b" ] && $$b; done

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ)
