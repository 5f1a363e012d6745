def make_all(out):
    pass
