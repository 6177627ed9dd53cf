# PCRE2 with 16-bit code units, as the imported target quarnel_pcre2.
add_library(quarnel_pcre2 INTERFACE)
find_package(PkgConfig REQUIRED)
pkg_check_modules(PCRE2_16 REQUIRED IMPORTED_TARGET libpcre2-16)
target_link_libraries(quarnel_pcre2 INTERFACE PkgConfig::PCRE2_16)
target_compile_definitions(quarnel_pcre2 INTERFACE PCRE2_CODE_UNIT_WIDTH=16)
