-- PostgreSQL only, before schema.sql: fee kinds are CITEXT (case-insensitive equality that
-- keeps LIKE working); the NOCASE collation the schema names is a plain copy of "C".
CREATE EXTENSION IF NOT EXISTS citext;
CREATE COLLATION IF NOT EXISTS nocase FROM "C";
