# frmOptions, frmMore, frmSplash, frmHelp, frmAbout: target_sources(shm_windows PRIVATE ...)
