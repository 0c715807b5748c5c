# shellcheck shell=bash
# Shared by the test scripts: sourced, not run. check runs a command and says whether it
# succeeded; fail reports a failure the script found itself; both count the failures.
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
check() { # description, then a command that must succeed
    local what=$1
    shift
    if "$@"; then echo "PASS: $what"; else fail "$what"; fi
}
