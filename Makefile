# Two entry points: `make run` builds the application alone and starts it,
# `make test` builds everything (tests, benchmarks, tools) and runs every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
# Test classes run side by side: as many as the build may use, else one per core.
TEST_JOBS ?= $(or $(CMAKE_BUILD_PARALLEL_LEVEL),$(shell nproc))

.PHONY: deps configure build app run test bench clean sanitize sanitize-build mutate valgrind-build

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

# Everything: the application, the test programs, the benchmarks, the tools.
build: configure
	cmake --build $(BUILD_DIR)

# The application and what it needs (its libraries, resources, translations).
app: configure
	cmake --build $(BUILD_DIR) --target vellox

run: app
	$(BUILD_DIR)/vellox

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

bench: build
	bash bench/run.sh $(BUILD_DIR)

# Robustness tools (not run in CI). `make sanitize`: every test in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan); any report
# fails its test. `make mutate`: the mutation harness (scripts/mutate_pdfs.sh)
# on that build; MUTATE_ARGS passes options and PDFs to it.
SANITIZE_DIR ?= build-asan
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
export ASAN_OPTIONS ?= detect_leaks=0:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

sanitize-build: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" -DVELLOX_MIMALLOC=OFF
	cmake --build $(SANITIZE_DIR)

sanitize: sanitize-build
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS)

mutate: sanitize-build
	bash scripts/mutate_pdfs.sh -b $(SANITIZE_DIR) $(MUTATE_ARGS)

# A build for valgrind (memcheck, callgrind): the C library's allocator in
# place of mimalloc, whose own allocation paths valgrind does not follow (it
# reports false "Mismatched free() / delete" errors). In build-valgrind.
VALGRIND_DIR ?= build-valgrind

valgrind-build: deps
	cmake -S . -B $(VALGRIND_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLOX_MIMALLOC=OFF
	cmake --build $(VALGRIND_DIR)

clean:
	rm -rf $(BUILD_DIR)
