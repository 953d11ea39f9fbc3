# Set-up, build, tests and the example boards. Every target installs what is missing first.

BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build run test bench clean

all: build

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	ninja -C $(BUILD)

# The main job: convert the bundled example boards; the documents land in examples/outputs/.
run: build
	cd examples && ../$(BUILD)/wirebrief motor-driver.asc && ../$(BUILD)/wirebrief sensor-hub.xlsx sensor-hub.txt

# Every test: unit tests and the end-to-end cases, then the same again built with
# AddressSanitizer and UndefinedBehaviorSanitizer (without the heavy end-to-end cases and the
# package check), then the Windows build under Wine and the static Linux binary.
ASAN_BUILD ?= build-asan
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREBRIEF_SANITIZE=ON -DWIREBRIEF_BENCH=OFF
	ninja -C $(ASAN_BUILD)
	WIREBRIEF_E2E_LIGHT=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 -E '^package$$'
	$(MAKE) test-windows test-static

# The Windows programs (wirebrief.exe, wirebrief-diff.exe), cross-compiled
# with MinGW-w64 and linked statically against libraries built from Debian's source packages
# (scripts/build-deps.sh, cached in $(BUILD)/deps-windows). Everything lands in $(WINDOWS_BUILD).
WINDOWS_BUILD ?= $(BUILD)/windows
WINDOWS_DEPS = $(abspath $(BUILD))/deps-windows
.PHONY: windows test-windows
windows: deps
	./scripts/build-deps.sh windows $(WINDOWS_DEPS)
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-w64-x86_64.cmake) \
		-DCMAKE_BUILD_TYPE=Release -DWIREBRIEF_STATIC=ON -DWIREBRIEF_DEPS_PREFIX=$(WINDOWS_DEPS)/prefix \
		-DWIREBRIEF_BENCH=OFF
	ninja -C $(WINDOWS_BUILD)

# Under Wine, with one wineserver for the run: the platform layer's unit tests and every
# end-to-end case against wirebrief.exe.
test-windows: windows
	./scripts/with-wine.sh $(BUILD)/wine-prefix ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j2

# The fully static Linux x86-64 programs, which run on any x86-64 Linux: libzip from Debian's
# source package (scripts/build-deps.sh, cached in $(BUILD)/deps-linux), the other libraries from
# Debian's static archives.
STATIC_BUILD ?= $(BUILD)/static
LINUX_DEPS = $(abspath $(BUILD))/deps-linux
.PHONY: static test-static
static: deps
	./scripts/build-deps.sh linux $(LINUX_DEPS)
	cmake -S . -B $(STATIC_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DWIREBRIEF_STATIC=ON \
		-DWIREBRIEF_DEPS_PREFIX=$(LINUX_DEPS)/prefix -DWIREBRIEF_TESTS=OFF -DWIREBRIEF_BENCH=OFF
	ninja -C $(STATIC_BUILD)

# The static binary is one (file says so) and passes every end-to-end case.
test-static: static
	file $(STATIC_BUILD)/wirebrief | grep -q 'statically linked'
	/usr/bin/python3 tests/e2e/run_cases.py --schema schema/wirebrief-document.schema.json \
		--binary $(STATIC_BUILD)/wirebrief --cases tests/e2e/cases
	file $(STATIC_BUILD)/wirebrief-diff | grep -q 'statically linked'
	/usr/bin/python3 tests/e2e/run_diff_cases.py --schema schema/wirebrief-changes.schema.json \
		--binary $(STATIC_BUILD)/wirebrief-diff --cases tests/e2e/diff_cases

# The release archives, in $(BUILD)/dist beside the Debian package's place:
# wirebrief-<version>-windows-x64.zip and wirebrief-<version>-linux-x86_64.tar.gz.
PROGRAMS ?= wirebrief wirebrief-diff
VERSION = $(shell grep -m1 -o '^project.wirebrief VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
.PHONY: dist
dist: build windows static
	./scripts/make-dist.sh $(BUILD)/dist $(VERSION) $(WINDOWS_BUILD) $(STATIC_BUILD) $(BUILD) \
		$(WINDOWS_DEPS) $(LINUX_DEPS) $(PROGRAMS)

# The fuzz targets (clang, libFuzzer): each runs FUZZ_SECONDS seconds; findings land in
# fuzz/findings/.
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz: deps
	./fuzz/run.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz examples/outputs

# The Debian package: $(BUILD)/wirebrief_<version>_<arch>.deb, for apt install ./$(BUILD)/wirebrief_*.deb
.PHONY: package
package: build
	cd $(BUILD) && cpack -G DEB

# The benchmark kit (bench/): generates the boards in bench/work/ and prints wirebrief against
# the Python baseline and the I/O floor at four scales, then the micro benchmarks.
bench: build
	python3 bench/run.py --build-dir $(BUILD)
