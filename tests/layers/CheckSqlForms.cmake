# Fails when a file in src/ writes SQL that the tree patching cannot follow,
# or takes over the connection's hooks.
#
#   cmake -DSOURCE_DIR=<checkout>/src -P CheckSqlForms.cmake
#
# The configuration tree is patched from SQLite's update hook, and the rows a
# unit of work touched are told from the one authorizer of the connection.
# The hook says nothing of the rows a REPLACE conflict deletes, nor of any
# change to a WITHOUT ROWID table; a transaction or savepoint opened beside
# the unit of work escapes its rollback and its list of changed rows.
# So, in the text of any string literal:
#   - no "OR REPLACE", "REPLACE INTO" or "ON CONFLICT ... REPLACE";
#   - no "WITHOUT ROWID";
#   - no statement that starts with BEGIN, SAVEPOINT, RELEASE, COMMIT or
#     ROLLBACK outside platform/Database (the unit of work);
# and no call that sets the update hook, the authorizer or the commit and
# rollback hooks outside platform/RowChanges.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give -DSOURCE_DIR=<the src folder>")
endif()

set(transaction_home "^platform/Database\\.(h|cpp)$")
set(hook_home "^platform/RowChanges\\.(h|cpp)$")

# Forms of SQL that nothing outside its home may write, upper-cased, each
# with what the finding says.
set(replace_forms "OR[ \t]+REPLACE([^A-Z0-9_]|$)" "(^\"|[^A-Z0-9_])REPLACE[ \t]+INTO([^A-Z0-9_]|$)"
  "ON[ \t]+CONFLICT.*REPLACE([^A-Z0-9_]|$)")
set(rowid_form "WITHOUT[ \t]+ROWID")
set(transaction_form "(^\"|@SEMICOLON@)[ \t]*(BEGIN|SAVEPOINT|RELEASE|COMMIT|ROLLBACK)([^A-Z0-9_]|$)")
set(hook_form "sqlite3_(update_hook|preupdate_hook|set_authorizer|commit_hook|rollback_hook|wal_hook)[ \t]*\\(")

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
set(findings 0)
foreach(file IN LISTS files)
  file(READ "${SOURCE_DIR}/${file}" content)
  # Characters a CMake list would split on or group by are kept out of the way.
  string(REPLACE ";" "@SEMICOLON@" content "${content}")
  string(REPLACE "[" "(" content "${content}")
  string(REPLACE "]" ")" content "${content}")
  string(REPLACE "\\\\" "@BACKSLASH@" content "${content}")
  # A literal continued on the next line ("INSERT OR "\n"REPLACE ...") reads as one.
  # It keeps a mark of the line break so that findings name their line.
  string(REGEX REPLACE "\"[ \t]*\r?\n[ \t]*\"" "@JOINED@" content "${content}")
  # A quote as a character ('"') does not open a literal.
  string(REGEX REPLACE "'([^'\\]|\\\\.)'" "' '" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT file MATCHES "${hook_home}" AND line MATCHES "${hook_form}")
      message("${file}:${number}: sets a hook or the authorizer of the connection: ${CMAKE_MATCH_0}")
      math(EXPR findings "${findings} + 1")
    endif()
    string(REGEX MATCHALL "\"([^\"\\]|\\\\.)*\"" literals "${line}")
    foreach(literal IN LISTS literals)
      string(REPLACE "@JOINED@" "" literal "${literal}")
      string(REPLACE "@SEMICOLON@" "," shown "${literal}")
      string(TOUPPER "${literal}" text)
      set(replace FALSE)
      foreach(form IN LISTS replace_forms)
        if(text MATCHES "${form}")
          set(replace TRUE)
        endif()
      endforeach()
      if(replace)
        message("${file}:${number}: a REPLACE conflict deletes rows the update hook does not report: ${shown}")
        math(EXPR findings "${findings} + 1")
      endif()
      if(text MATCHES "${rowid_form}")
        message("${file}:${number}: the update hook does not report changes to a WITHOUT ROWID table: ${shown}")
        math(EXPR findings "${findings} + 1")
      endif()
      if(NOT file MATCHES "${transaction_home}" AND text MATCHES "${transaction_form}")
        message("${file}:${number}: a transaction outside the unit of work: ${shown}")
        math(EXPR findings "${findings} + 1")
      endif()
    endforeach()
    string(REGEX MATCHALL "@JOINED@" joined "${line}")
    list(LENGTH joined joined_count)
    math(EXPR number "${number} + ${joined_count}")
  endforeach()
endforeach()

list(LENGTH files count)
if(findings GREATER 0)
  message(FATAL_ERROR "${findings} statement(s) the tree patching cannot follow, in ${count} files")
endif()
message("No REPLACE, WITHOUT ROWID, raw transaction or hook of the connection in ${count} files")
