# tests of the options window, the field dialog, splash, help and about
