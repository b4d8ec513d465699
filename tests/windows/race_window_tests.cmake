# tests of the race window
