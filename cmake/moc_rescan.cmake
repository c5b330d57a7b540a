# With Ninja, moc runs again only when a file it has already read changes; a
# file added to a target, or moved into it, goes unseen and its moc output is
# missing or stale. So when a target's list of files differs from the one of
# the last configure, its moc step is made to look at every file again (its
# timestamp removed). An unchanged list leaves moc's step up to date, so a
# build with nothing to do does nothing.
function(vellox_rescan_moc_when_files_change target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(binary_dir ${target} BINARY_DIR)
  list(SORT sources)
  string(JOIN "\n" now ${sources})
  set(listed ${binary_dir}/${target}_autogen.files)
  set(before)
  if(EXISTS ${listed})
    file(READ ${listed} before)
  endif()
  if(NOT now STREQUAL before)
    file(REMOVE ${binary_dir}/${target}_autogen/timestamp)
    file(WRITE ${listed} "${now}")
  endif()
endfunction()
