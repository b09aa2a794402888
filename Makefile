# Two commands set up everything on a fresh Debian 12 machine:
#   make run   builds the program alone and starts it
#   make test  builds everything and runs every test, twice (the second time under ASan and UBSan)
BUILD_DIR := build
# The same sources built with AddressSanitizer and UndefinedBehaviorSanitizer; make test runs its tests too.
SANITIZE_DIR := build-sanitize
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

RUN_PACKAGES := cmake ninja-build g++ qt6-base-dev libxcb1-dev qt6-qpa-plugins libgif-dev libpng-dev fonts-liberation2
TEST_PACKAGES := $(RUN_PACKAGES) xvfb openbox xdotool x11-utils imagemagick python3 python3-pil \
    desktop-file-utils appstream dpkg-dev binutils file python3-pyatspi at-spi2-core dbus \
    valgrind locales libx11-dev libxdamage-dev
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

configure:
	cmake -S . -B $(BUILD_DIR) -G Ninja

build: configure
	cmake --build $(BUILD_DIR)

# Only the program: the test suite's targets wait for make test.
run: deps configure
	cmake --build $(BUILD_DIR) --target tarvena
	./$(BUILD_DIR)/tarvena

test: test-deps build
	cd $(BUILD_DIR) && ctest --output-on-failure
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DTARVENA_SANITIZE=ON
	cmake --build $(SANITIZE_DIR)
	cd $(SANITIZE_DIR) && ctest --output-on-failure

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)

# make bench: a Release build in build-release/ and the benchmark's figures against their budgets.
.PHONY: bench
bench:
	$(call install_missing,$(BENCH_PACKAGES))
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVENA_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build build-release
	/usr/bin/python3 bench/run.py build-release
