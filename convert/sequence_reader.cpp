// Sequence reader; filled in with the conversion work.
