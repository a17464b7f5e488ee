# Packs the built pages into a generated C++ asset table (Brotli-compressed, with SHA-256 digests
# and one policy hash per script), rebuilt whenever a file of the build output changes.
# Without web/dist (a fresh clone before `npm run build`) a small, clearly marked placeholder
# page is embedded, so the core and the unit tests still build.
function(qm_embed_assets target)
  set(web_dist ${PROJECT_SOURCE_DIR}/web/dist)
  set(placeholder_dist ${PROJECT_SOURCE_DIR}/cmake/placeholder-dist)
  # Globbed on every build, so web/dist appearing or changing re-runs the generator.
  file(GLOB_RECURSE web_files CONFIGURE_DEPENDS ${web_dist}/*)
  if(EXISTS ${web_dist}/index.html)
    set(dist ${web_dist})
    set(placeholder 0)
    set(dist_files ${web_files})
  else()
    message(STATUS "web/dist not built: embedding the placeholder pages")
    set(dist ${placeholder_dist})
    set(placeholder 1)
    file(GLOB_RECURSE dist_files CONFIGURE_DEPENDS ${placeholder_dist}/*)
  endif()

  add_executable(qm_embed_assets ${PROJECT_SOURCE_DIR}/cmake/embed/embed_assets.cpp
                                 ${PROJECT_SOURCE_DIR}/src/shell/sha256.cpp)
  target_include_directories(qm_embed_assets PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(qm_embed_assets PRIVATE PkgConfig::BROTLIENC qm_warnings)

  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_assets.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND qm_embed_assets ${dist} ${out} ${placeholder}
    DEPENDS qm_embed_assets ${dist_files}
    COMMENT "Embedding the pages from ${dist}"
    VERBATIM)
  qm_module(${target} SOURCES ${out} DEPS qm_shell)
endfunction()
