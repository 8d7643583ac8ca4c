// Owns the precompiled header that the test targets share.
