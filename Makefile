# Two commands set up everything on a fresh Debian 12 machine:
#   make run   builds the program alone and starts it
#   make test  builds everything and runs every test, twice (the second time under ASan and UBSan)
BUILD_DIR := build
# The same sources built with AddressSanitizer and UndefinedBehaviorSanitizer; make test runs its tests too.
SANITIZE_DIR := build-sanitize
# The Release build that make bench measures.
BENCH_DIR := build-release
# The real-window harness that the tests, the benchmark and the screenshot script drive the program with.
HARNESS := PYTHONPATH=tests/harness
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

RUN_PACKAGES := cmake ninja-build g++ qt6-base-dev libxcb1-dev libx11-dev qt6-qpa-plugins fonts-liberation2
# The picture generator, which the tests run, draws with giflib and libpng; the program needs neither.
TEST_PACKAGES := $(RUN_PACKAGES) libgif-dev libpng-dev xvfb openbox xdotool x11-utils imagemagick python3 python3-pil \
    desktop-file-utils appstream dpkg-dev binutils file python3-pyatspi at-spi2-core dbus \
    valgrind locales libxdamage-dev lintian man-db orca speech-dispatcher
BENCH_PACKAGES := $(TEST_PACKAGES) libxext-dev libxfixes-dev libxtst-dev

.PHONY: run test build configure deps test-deps clean

define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing: $$missing"; \
		$(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(RUN_PACKAGES))

test-deps:
	$(call install_missing,$(TEST_PACKAGES))

# The same folder serves both: make run configures it without the tests, which make test turns on again.
configure:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DBUILD_TESTING=ON

build: configure
	cmake --build $(BUILD_DIR)

# Only the program, configured without the tests, so that nothing of theirs is looked for.
run: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) --target tarvena
	./$(BUILD_DIR)/tarvena

test: test-deps build
	cd $(BUILD_DIR) && ctest --output-on-failure
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DTARVENA_SANITIZE=ON
	cmake --build $(SANITIZE_DIR)
	cd $(SANITIZE_DIR) && ctest --output-on-failure

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(BENCH_DIR)

# make bench: a Release build in $(BENCH_DIR)/ and the benchmark's figures against their budgets.
.PHONY: bench
bench:
	$(call install_missing,$(BENCH_PACKAGES))
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVENA_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH_DIR)
	$(HARNESS) /usr/bin/python3 bench/run.py $(BENCH_DIR)

# make screenshot: docs/screenshot.png, the README's picture, from the program in build/.
.PHONY: screenshot
screenshot: build
	TARVENA_TILE_TABLE=$(BUILD_DIR)/tests/support/tile-table.json $(HARNESS) /usr/bin/python3 docs/make-screenshot.py $(BUILD_DIR)/tarvena
