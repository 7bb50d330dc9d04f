# The protections Debian builds its packages with (dpkg-buildflags with
# hardening=+all), for every native build: glibc's checked string and
# memory functions, stack protector and stack clash probes, control-flow
# protection, a position-independent program, and relocations resolved at
# start and made read-only. `hardening-check` reports each of them.
add_compile_options(-fstack-protector-strong -fstack-clash-protection
                    -fcf-protection -Wformat -Werror=format-security)
# The checked functions need the optimiser; an unoptimised build warns.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
add_link_options(LINKER:-z,relro LINKER:-z,now)
