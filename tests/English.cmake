# Read by ctest before it runs the tests: every test starts in English whatever the machine's locale (the
# tests of the player's languages set theirs).
set(ENV{LANG} C)
unset(ENV{LC_ALL})
unset(ENV{LC_MESSAGES})
