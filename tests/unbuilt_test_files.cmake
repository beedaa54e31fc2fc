# Stops the configure step when a .cpp file under tests/ is compiled by no target defined
# there: a test file that nothing builds would otherwise pass unnoticed for ever. Headers,
# .inc tables and data files are not test files and are left alone.

function(velm_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    velm_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(velm_check_unbuilt_test_files)
  file(GLOB_RECURSE unbuilt CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  velm_targets_below(${CMAKE_CURRENT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
      list(REMOVE_ITEM unbuilt ${source})
    endforeach()
  endforeach()
  if(unbuilt)
    list(JOIN unbuilt "\n  " names)
    message(FATAL_ERROR "Test files that no target under tests/ compiles "
                        "(register each with velm_add_test):\n  ${names}")
  endif()
endfunction()
