# The two set-up commands: `make test` and `make run`. Each installs what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
export JOBS

.PHONY: all deps build test test-hostile run demo-data clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARDENLO_WERROR=ON >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && xvfb-run -a -s "-screen 0 1280x1024x24" env -u ARDENLO_SCRAMBLE_KEY NO_AT_BRIDGE=1 ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-hostile

# Sanitizer build of the store tests and corpus replays, then each fuzz target briefly.
test-hostile: deps
	@bash scripts/test-hostile.sh

demo-data: build
	@bash scripts/make-demo-data.sh $(BUILD_DIR) run

run: demo-data
	@bash scripts/run.sh $(BUILD_DIR) run

clean:
	rm -rf $(BUILD_DIR) build-asan build-fuzz run
