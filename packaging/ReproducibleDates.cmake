# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it packs: every date it writes comes from SOURCE_DATE_EPOCH, which is
# the time of the commit the package is built from unless the caller has chosen one. Outside
# a git checkout the version's release date serves.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${CPACK_QUOR_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT commit_time)
    set(commit_time ${CPACK_QUOR_RELEASE_EPOCH})
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
endif()
