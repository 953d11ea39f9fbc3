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
# package check).
ASAN_BUILD ?= build-asan
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREBRIEF_SANITIZE=ON -DWIREBRIEF_BENCH=OFF
	ninja -C $(ASAN_BUILD)
	WIREBRIEF_E2E_LIGHT=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2 -E '^package$$'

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
