// Cell model to records; filled in with the serialiser work.
