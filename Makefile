# The two entry points of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
# Most tests spend their time waiting on loopback peers, timers and child
# processes rather than computing: two per core keep the cores busy.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
# Clang 14 only (CMake refuses other compilers): GCC 12 destroys lambdas and
# aggregates written inside a co_await expression twice, which corrupts the
# heap in coroutine code. The habit of naming a job before co_await and of
# failing early outside coroutine bodies (failedTask) stays: it is harmless
# under Clang and keeps the code readable.
COMPILER ?= clang++-14

.PHONY: deps configure build run test bench clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(COMPILER)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/tavrio

# The benches compile with the tests (in one build, so they share its cores),
# so a change that breaks one fails the test command; ctest never runs them.
test: configure
	cmake --build $(BUILD) -j $(JOBS) --target all benches
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benches
	TAVRIO_SOURCE_DIR=$(CURDIR) bash scripts/run-benches.sh $(BUILD)

clean:
	rm -rf $(BUILD)

# Checks the C++ files changed against $(FORMAT_BASE), or the ones named in
# FILES="…", against .clang-format; nothing is rewritten.
FORMAT_BASE ?= main
.PHONY: format-check
format-check:
	@files="$(FILES)"; \
	if [ -z "$$files" ]; then \
	  files=$$( { git diff --name-only --diff-filter=ACMR $$(git merge-base $(FORMAT_BASE) HEAD) -- '*.cpp' '*.h'; \
	              git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u); \
	fi; \
	if [ -z "$$files" ]; then echo "format-check: no changed C++ files"; exit 0; fi; \
	clang-format-14 --dry-run --Werror $$files && echo "format-check: $$(echo $$files | wc -w) files follow .clang-format"
