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
	cd examples && ../$(BUILD)/wirebrief motor-driver.asc

# Every test: unit tests and the end-to-end cases.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j2

clean:
	rm -rf $(BUILD) examples/outputs

# The Debian package: $(BUILD)/wirebrief_<version>_<arch>.deb, for apt install ./$(BUILD)/wirebrief_*.deb
.PHONY: package
package: build
	cd $(BUILD) && cpack -G DEB

# The benchmark kit (bench/): generates the boards in bench/work/ and prints wirebrief against
# the Python baseline and the I/O floor at four scales, then the micro benchmarks.
bench: build
	python3 bench/run.py --build-dir $(BUILD)
