# frmMain and the race window host: target_sources(shm_windows PRIVATE ...)
