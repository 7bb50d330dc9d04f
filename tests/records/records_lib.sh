# What the records' shell tests share: a check that says what it found and
# counts a failure.
failed=0
check() {  # what, condition
    if eval "$2"; then
        echo "ok: $1"
    else
        echo "FAILED: $1"
        failed=1
    fi
}
