# Helpers that register tests the same way everywhere.

if(WIN32)
    set(KX_WINE_DIR "${CMAKE_BINARY_DIR}/wine")
    set(KX_TOOLS "${CMAKE_SOURCE_DIR}/tools")

    # One Xvfb and one wineserver serve the whole test run: started by the first test,
    # stopped by the last, whatever subset of tests runs.
    add_test(NAME wine.start COMMAND "${KX_TOOLS}/wine-session" start "${KX_WINE_DIR}")
    add_test(NAME wine.stop COMMAND "${KX_TOOLS}/wine-session" stop "${KX_WINE_DIR}")
    set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
    set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

    # kx_add_win_test(NAME source... [LIBS lib...] [ARGS arg...])
    # One Windows GoogleTest program run under Wine. GUI tests share one desktop, so they
    # never run in parallel with each other.
    function(kx_add_win_test name)
        cmake_parse_arguments(T "" "TIMEOUT" "LIBS;ARGS" ${ARGN})
        add_executable(${name} ${T_UNPARSED_ARGUMENTS})
        target_link_libraries(${name} PRIVATE GTest::gtest_main ${T_LIBS})
        add_test(NAME ${name} COMMAND ${name} ${T_ARGS})
        if(NOT T_TIMEOUT)
            set(T_TIMEOUT 300)
        endif()
        set_tests_properties(${name} PROPERTIES
            FIXTURES_REQUIRED wine
            RESOURCE_LOCK desktop
            TIMEOUT ${T_TIMEOUT}
            ENVIRONMENT "KX_WINE_DIR=${KX_WINE_DIR}")
    endfunction()
else()
    include(GoogleTest)
endif()
