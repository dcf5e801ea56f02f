// Compound-file container; filled in with the container work.
