# The two commands a newcomer needs: `make demo` and `make test`; then `make install`,
# `make package` and `make bench`.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
ifdef CI
CMAKE_FLAGS += -DPC_WERROR=ON
endif

# scripts/demo.sh configures build/ as `make build` does, so `make test` after `make demo` compiles
# nothing again.
export CMAKE_FLAGS

.PHONY: all deps build build-asan build-tsan build-release test test-unit test-asan test-tsan demo fuzz \
        install package bench clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B build $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPC_SANITIZE=ON $(if $(CI),-DPC_WERROR=ON) >/dev/null
	cmake --build build-asan -j $(JOBS)

build-tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPC_TSAN=ON $(if $(CI),-DPC_WERROR=ON) >/dev/null
	cmake --build build-tsan -j $(JOBS) --target threaded_tests

test-unit: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test-tsan: build-tsan
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --output-on-failure -j $(JOBS) -L tsan

# The whole suite: unit and program tests, the same under ASan + UBSan, and under TSan the tests
# that CMake labels tsan (those of the code that runs threads, marked THREADED beside each).
test: test-unit test-asan test-tsan

demo: deps
	@bash scripts/demo.sh

fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPC_FUZZ=ON -DPC_SANITIZE=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)

# Release build of the programs and their man pages, without the tests: what is installed, packaged
# and measured (make bench adds the benchmarks). The prefix changes what the man pages name and
# where sivo knows itself installed (one file to build again), so the tree is shared.
build-release: deps
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DPC_TESTS=OFF $(if $(CI),-DPC_WERROR=ON) \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build build-release -j $(JOBS)

install: build-release
	DESTDIR=$(DESTDIR) cmake --install build-release

# A Debian package for /usr in build-release/, with its run-time dependencies declared.
package: PREFIX = /usr
package: build-release
	cd build-release && cpack -G DEB

# Every benchmark beside its peer, in one run, as one table; generated inputs stay in
# build-release/bench-data for the next run.
bench: build-release
	cmake --build build-release -j $(JOBS) --target benchmarks
	@bash bench/run_all.sh build-release/bin build-release/bench-data

clean:
	rm -rf build build-asan build-tsan build-fuzz build-release
