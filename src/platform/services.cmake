# target_sources(shm_platform PRIVATE ...)
