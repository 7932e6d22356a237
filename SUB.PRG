sub line
