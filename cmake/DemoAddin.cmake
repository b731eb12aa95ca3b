# demo_addin_library(NAME TYPE [PATTERN_FILL])
#
# The add-in's code (DEMO_ADDIN_SOURCES: addin/ and placement/) and the toolkit
# layer (DEMO_TOOLKIT_SOURCES) compiled as one library NAME of TYPE (OBJECT or
# STATIC), with the options that the add-in's code is always compiled with:
#   - its texts are written in UTF-8 and reach the host as EUC-JP;
#   - its arithmetic is done step by step as written (no fused multiply-add).
# The toolkit's sources are ASCII: the character sets leave them as they are.
#
# GCC converts the narrow literals itself (-fexec-charset). clang reads UTF-8
# only and keeps the bytes of a narrow literal as they stand: for clang the
# add-in's sources are converted to EUC-JP first and compiled from the build
# tree, which gives the host the same bytes.
#
# PATTERN_FILL fills every local that the code leaves unset with a pattern
# (0xFE bytes), so that a value never given shows where it is used.
function(demo_addin_library name type)
  cmake_parse_arguments(PARSE_ARGV 2 addin "PATTERN_FILL" "" "")
  if(addin_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "demo_addin_library: unknown arguments ${addin_UNPARSED_ARGUMENTS}")
  endif()

  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(sources)
    foreach(source ${DEMO_ADDIN_SOURCES})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
      set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.euc-jp/${rel})
      get_filename_component(out_dir ${out} DIRECTORY)
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
        COMMAND iconv -f UTF-8 -t EUC-JP ${source} -o ${out}
        DEPENDS ${source}
        COMMENT "Converting ${rel} to EUC-JP")
      list(APPEND sources ${out})
    endforeach()
    set(charset_options -Wno-invalid-source-encoding)
  else()
    set(sources ${DEMO_ADDIN_SOURCES})
    set(charset_options -finput-charset=UTF-8 -fexec-charset=EUC-JP)
  endif()

  add_library(${name} ${type} ${sources} ${DEMO_TOOLKIT_SOURCES})
  target_compile_options(${name} PRIVATE ${charset_options} -ffp-contract=off)
  if(addin_PATTERN_FILL)
    target_compile_options(${name} PRIVATE -ftrivial-auto-var-init=pattern)
  endif()
  # The sources include their headers by name: from the build tree too, when
  # they were converted there.
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/addin
                                            ${PROJECT_SOURCE_DIR}/placement
                                            ${PROJECT_SOURCE_DIR}/toolkit)
  target_link_libraries(${name} PUBLIC protk_headers)
endfunction()
